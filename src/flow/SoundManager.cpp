// The stored sound switch.
#include "flow/SoundManager.h"

#include "flow/StoredSettings.h"
#include "platform/core/Engine.h"
#include "ui/CanvasMain.h"
#include "ui/InGameUI.h"

namespace Modules {

bool SoundManager::LoadSoundStatus() const {
  return StoredSettings::Read(engine::Eng().settings, StoredSettings::kSound) == 0;
}

void SoundManager::SetSoundStatus(bool soundOn) {
  if (UI::InGameUI* ui = CanvasMain::CurrentInGameUI()) ui->SetSoundStatus(soundOn);
  engine::Eng().audio().SetEnabled(soundOn);
}

void SoundManager::ChangeSoundStatus() {
  auto& s = engine::Eng().settings;
  // Any stored value other than 0 counts as off, so it flips to on (0).
  StoredSettings::Write(s, StoredSettings::kSound, LoadSoundStatus() ? 1 : 0);
  s.Save();
  SetSoundStatus(LoadSoundStatus());
}

}  // namespace Modules
