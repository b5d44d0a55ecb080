// Items picked up in this level attempt, shown as the progress bar.
#include "flow/ProgressLineManager.h"

#include <algorithm>

#include "flow/LevelManager.h"
#include "ui/CanvasMain.h"
#include "ui/InGameUI.h"

namespace Modules {

void ProgressLineManager::GiftCollected(int count) {
  _currentGiftCountCollected += count;
  UpdateLevelProgress();
}

float ProgressLineManager::Progress() const {
  const int needed = _levelManager->GiftMinCountToCollect();
  // A target of 0 would divide by zero; the loader refuses it, and a bar that needs
  // nothing is full.
  float p = needed > 0 ? static_cast<float>(_currentGiftCountCollected) / static_cast<float>(needed) : 1.0f;
  return std::clamp(p, 0.0f, 1.0f);
}

void ProgressLineManager::UpdateLevelProgress() {
  if (UI::InGameUI* ui = CanvasMain::CurrentInGameUI()) ui->SetProgressLine(Progress());
}

}  // namespace Modules
