// The stored sound and music switches.
#include "flow/SoundManager.h"

#include "flow/StoredSettings.h"
#include "platform/core/Engine.h"
#include "ui/CanvasMain.h"
#include "ui/InGameUI.h"

namespace Modules {

bool SoundManager::LoadSoundStatus() const {
  return engine::Eng().settings.GetInt(StoredSettings::Sound) == 0;
}

void SoundManager::SetSoundStatus(bool soundOn) {
  if (UI::InGameUI* ui = CanvasMain::CurrentInGameUI()) ui->SetSoundStatus(soundOn);
  engine::Eng().audio().SetEnabled(soundOn);
}

void SoundManager::ChangeSoundStatus() {
  auto& s = engine::Eng().settings;
  // Any stored value other than 0 counts as off, so it flips to on (0).
  s.SetInt(StoredSettings::Sound, LoadSoundStatus() ? 1 : 0);
  s.Save();
  SetSoundStatus(LoadSoundStatus());
}

bool SoundManager::LoadMusicStatus() const {
  return engine::Eng().settings.GetInt(StoredSettings::Music) == 0;
}

void SoundManager::SetMusicStatus(bool musicOn) {
  if (UI::InGameUI* ui = CanvasMain::CurrentInGameUI()) ui->SetMusicStatus(musicOn);
  engine::Eng().audio().SetMusicEnabled(musicOn);
}

void SoundManager::ChangeMusicStatus() {
  auto& s = engine::Eng().settings;
  s.SetInt(StoredSettings::Music, LoadMusicStatus() ? 1 : 0);
  s.Save();
  SetMusicStatus(LoadMusicStatus());
}

}  // namespace Modules
