// The stored sound and music settings, their switches on the in-game screen and the
// audio service's gates.
#pragma once

namespace Modules {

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
