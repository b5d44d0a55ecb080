// The stored sound and music switches.
#include "flow/SoundManager.h"

#include <vector>

#include "flow/Sounds.h"
#include "platform/core/Log.h"
#include "flow/StoredSettings.h"
#include "platform/core/Engine.h"
#include "ui/CanvasMain.h"
#include "ui/InGameUI.h"

namespace Modules {

// Fills the audio service from the sounds folder, then keeps the stored switches, the in-game
// screen and the audio gates in agreement. A Change call writes the flipped value, saves it, reads
// it back through Load and passes that to Set. Set stores nothing itself: it updates the screen
// when there is one, then the audio.
bool LoadSoundBank(engine::Engine& e, const std::string& soundsDir, bool renderSamples, std::string& error) {
  std::vector<std::string> warnings;
  if (!e.audio().Load(soundsDir, renderSamples, error, &warnings)) return false;
  for (const std::string& w : warnings) e.log.Write(engine::LogLevel::Warning, w);
  if (!warnings.empty()) return true;  // no folder: said once, not once a sound
  // A missing effect only earns a warning and the result stays true; false comes from Load alone.
  for (const char* name : Sounds::kAll)
    if (!e.audio().Has(name))
      e.log.Write(engine::LogLevel::Warning, soundsDir + ": no " + name + ".json; the game plays without its \"" +
                                                 name + "\" sound");
  return true;
}

bool SoundManager::LoadSoundStatus() const {
  return StoredSettings::Read(engine::Eng().settings, StoredSettings::kSound) == 0;
}

void SoundManager::SetSoundStatus(bool soundOn) {
  // Without an in-game screen only the button update is skipped; the audio gate below is still
  // set.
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

bool SoundManager::LoadMusicStatus() const {
  return StoredSettings::Read(engine::Eng().settings, StoredSettings::kMusic) == 0;
}

void SoundManager::SetMusicStatus(bool musicOn) {
  if (UI::InGameUI* ui = CanvasMain::CurrentInGameUI()) ui->SetMusicStatus(musicOn);
  engine::Eng().audio().SetMusicEnabled(musicOn);
}

void SoundManager::ChangeMusicStatus() {
  auto& s = engine::Eng().settings;
  // With 0 stored, Load gives true and 1 is written; with 1 or 5 stored it gives false and 0 is
  // written.
  StoredSettings::Write(s, StoredSettings::kMusic, LoadMusicStatus() ? 1 : 0);
  s.Save();
  SetMusicStatus(LoadMusicStatus());
}

}  // namespace Modules
