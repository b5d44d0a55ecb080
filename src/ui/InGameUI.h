// The in-game screen: vibration, sound and music switches, gift progress bar, level
// name, heart counter.
#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/widgets/Widgets.h"
#include "platform/tween/Tween.h"

class CanvasMain;

namespace UI {

class InGameUI : public engine::Component {
 public:
  // Root of the screen, shown and hidden as a whole.
  engine::Transform* inGameUI = nullptr;
  engine::Image* canVibrate = nullptr;
  engine::Image* cantVibrate = nullptr;
  engine::Button* vibrationButton = nullptr;
  engine::Image* soundOn = nullptr;
  engine::Image* soundOff = nullptr;
  engine::Button* soundButton = nullptr;
  engine::Image* musicOn = nullptr;
  engine::Image* musicOff = nullptr;
  engine::Button* musicButton = nullptr;
  engine::Image* progressLineImage = nullptr;
  // Fill units per second of game time.
  float speedOfFill = 0.2f;
  engine::Text* progressText = nullptr;
  engine::Text* heartsText = nullptr;

  void Init(CanvasMain* canvasMain);
  void ShowInGameUI();
  void HideInGameUI();
  void SetVibrationStatus(bool status);
  void SetSoundStatus(bool on);
  void SetMusicStatus(bool on);
  void SetProgressLine(float progress);
  void SetProgressText(const std::string& text);
  void SetHeartsCount(bool animate, int count);

  // Read by the headless runner.
  std::string LevelText() const;
  float ProgressFill() const;
  std::string HeartsText() const;
  bool VibrationIconOn() const;
  bool SoundIconOn() const;
  bool MusicIconOn() const;
  bool IsShown() const;

  CanvasMain* _canvasMain = nullptr;
  engine::Tween _progressFillTween;
  engine::Sequence _heartTween;

 private:
  void ChangeVibrationStatus();
  void ChangeSoundStatus();
  void ChangeMusicStatus();
};

}  // namespace UI
