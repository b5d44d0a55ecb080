// The stored sound and music settings, their switches on the in-game screen and the
// audio service's gates.
#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace Modules {

// Loads the content's sounds into the engine's audio. A sounds folder that is not there
// is one warning, each effect of the game without its file another, naming it; the
// game then plays on without them. False with "file: reason" on a bad sound file.
bool LoadSoundBank(engine::Engine& engine, const std::string& soundsDir, bool renderSamples, std::string& error);

class SoundManager {
 public:
  // True (sound on) when the stored "Sound" is 0, or absent.
  bool LoadSoundStatus() const;
  void SetSoundStatus(bool soundOn);
  // The sound button: flips and saves the setting, then shows and applies it.
  void ChangeSoundStatus();

  // True (music on) when the stored "Music" is 0, or absent.
  bool LoadMusicStatus() const;
  void SetMusicStatus(bool musicOn);
  // The music button: flips and saves the setting, then shows and applies it.
  void ChangeMusicStatus();
};

}  // namespace Modules
