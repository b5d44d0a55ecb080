// Stored hearts and the in-game counter.
#include "flow/HeartManager.h"

#include "flow/Sounds.h"
#include "flow/StoredSettings.h"
#include "platform/Engine.h"
#include "ui/CanvasMain.h"
#include "ui/InGameUI.h"

namespace Modules {

int HeartManager::GetHeartCount() const { return engine::Eng().settings.GetInt(StoredSettings::Hearts); }

void HeartManager::SetHeartCount() {
  if (UI::InGameUI* ui = CanvasMain::CurrentInGameUI()) ui->SetHeartsCount(false, GetHeartCount());
}

void HeartManager::HeartReachCounter() {
  auto& s = engine::Eng().settings;
  s.SetInt(StoredSettings::Hearts, StoredSettings::Incremented(GetHeartCount()));
  s.Save();
  const int total = GetHeartCount();
  engine::Emit("heart-counted", {{"total", total}});
  engine::Eng().audio().Play(Sounds::Heart);
  if (UI::InGameUI* ui = CanvasMain::CurrentInGameUI()) ui->SetHeartsCount(true, total);
}

}  // namespace Modules
