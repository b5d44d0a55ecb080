// The stored sound setting, its switch on the in-game screen and the audio service's gate.
#pragma once

namespace Modules {

class SoundManager {
 public:
  // True (sound on) when the stored "Sound" is 0, or absent.
  bool LoadSoundStatus() const;
  void SetSoundStatus(bool soundOn);
  // The sound button: flips and saves the setting, then shows and applies it.
  void ChangeSoundStatus();
};

}  // namespace Modules
