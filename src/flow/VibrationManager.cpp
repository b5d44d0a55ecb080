// The stored vibration switch.
#include "flow/VibrationManager.h"

#include "flow/StoredSettings.h"
#include "flow/Vibrations.h"
#include "platform/core/Engine.h"
#include "ui/CanvasMain.h"
#include "ui/InGameUI.h"

namespace Modules {

bool VibrationManager::LoadVibrationStatus() const {
  return engine::Eng().settings.GetInt(StoredSettings::Vibration) == 0;
}

void VibrationManager::SetVibrationStatus(bool canVibrate) {
  if (UI::InGameUI* ui = CanvasMain::CurrentInGameUI()) ui->SetVibrationStatus(canVibrate);
  Vibrations::SetVibrationStatus(canVibrate);
}

void VibrationManager::ChangeVibrationStatus() {
  auto& s = engine::Eng().settings;
  // Any stored value other than 0 counts as off, so it flips to on (0).
  s.SetInt(StoredSettings::Vibration, LoadVibrationStatus() ? 1 : 0);
  s.Save();
  SetVibrationStatus(LoadVibrationStatus());
}

}  // namespace Modules
