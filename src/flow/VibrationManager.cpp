// The stored vibration switch.
#include "flow/VibrationManager.h"

#include "flow/StoredSettings.h"
#include "flow/Vibrations.h"
#include "platform/core/Engine.h"
#include "ui/CanvasMain.h"
#include "ui/InGameUI.h"

namespace Modules {

bool VibrationManager::LoadVibrationStatus() const {
  return StoredSettings::Read(engine::Eng().settings, StoredSettings::kVibration) == 0;
}

void VibrationManager::SetVibrationStatus(bool canVibrate) {
  if (UI::InGameUI* ui = CanvasMain::CurrentInGameUI()) ui->SetVibrationStatus(canVibrate);
  Vibrations::SetVibrationStatus(canVibrate);
}

void VibrationManager::ChangeVibrationStatus() {
  auto& s = engine::Eng().settings;
  // Any stored value other than 0 counts as off, so it flips to on (0).
  StoredSettings::Write(s, StoredSettings::kVibration, LoadVibrationStatus() ? 1 : 0);
  s.Save();
  SetVibrationStatus(LoadVibrationStatus());
}

}  // namespace Modules
