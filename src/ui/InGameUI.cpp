// The in-game screen: counters written by the level manager's counter objects.
#include "ui/InGameUI.h"

#include <cmath>

#include "flow/LevelManager.h"
#include "flow/Utils.h"
#include "platform/core/Engine.h"
#include "ui/CanvasMain.h"

namespace UI {

using ::Utils::Utils;

// Connects the screen's three switches to the level's managers and writes its bar, level name and
// heart count. Init has to run before a switch can work, because it adds the listeners and stores
// the canvas through which a press reaches the level manager. A press only forwards the request;
// the icons change when one of the status setters is called. The bar and the heart counter keep
// their running animation, so a new animated value can stop the old one first.
void InGameUI::Init(CanvasMain* canvasMain) {
  _canvasMain = canvasMain;
  if (vibrationButton) vibrationButton->AddListener([this] { ChangeVibrationStatus(); });
  if (soundButton) soundButton->AddListener([this] { ChangeSoundStatus(); });
  if (musicButton) musicButton->AddListener([this] { ChangeMusicStatus(); });
  engine::Emit("screen", {{"name", std::string("in-game")}});
}

void InGameUI::ShowInGameUI() {
  if (inGameUI) inGameUI->gameObject().SetActive(true);
}

void InGameUI::HideInGameUI() {
  if (inGameUI) inGameUI->gameObject().SetActive(false);
}

// The two icons are set as opposites, so one shows while the other is hidden; either may be
// missing.
void InGameUI::SetVibrationStatus(bool status) {
  if (status) {
    if (cantVibrate) cantVibrate->gameObject().SetActive(false);
    if (canVibrate) canVibrate->gameObject().SetActive(true);
  } else {
    if (cantVibrate) cantVibrate->gameObject().SetActive(true);
    if (canVibrate) canVibrate->gameObject().SetActive(false);
  }
}

void InGameUI::SetSoundStatus(bool on) {
  if (soundOff) soundOff->gameObject().SetActive(!on);
  if (soundOn) soundOn->gameObject().SetActive(on);
}

void InGameUI::SetMusicStatus(bool on) {
  if (musicOff) musicOff->gameObject().SetActive(!on);
  if (musicOn) musicOn->gameObject().SetActive(on);
}

// Changes no icon here. Without a canvas or a level manager the press is ignored, as in the other
// two switches.
void InGameUI::ChangeMusicStatus() {
  if (_canvasMain && _canvasMain->LevelManager()) _canvasMain->LevelManager()->SoundManager()->ChangeMusicStatus();
}

void InGameUI::ChangeSoundStatus() {
  if (_canvasMain && _canvasMain->LevelManager()) _canvasMain->LevelManager()->SoundManager()->ChangeSoundStatus();
}

void InGameUI::ChangeVibrationStatus() {
  if (_canvasMain && _canvasMain->LevelManager())
    _canvasMain->LevelManager()->VibrationManager()->ChangeVibrationStatus();
}

void InGameUI::SetProgressLine(float progress) {
  if (!progressLineImage) return;
  // Level start: the empty bar is shown at once, without animation.
  if (progress == 0.0f) {
    progressLineImage->fillAmount = 0;
    return;
  }
  _progressFillTween.Kill();  // cut where it stands
  engine::Image* bar = progressLineImage;
  // Speed based, so speedOfFill is a rate and not a duration: at 0.2, going from 0.2 to 0.6 takes
  // 2 seconds. The tween starts from the fill now on show, so a bar cut short goes on without a
  // jump.
  _progressFillTween = engine::tw::Float(bar->fillAmount, progress, speedOfFill,
                                         [bar](float v) { bar->fillAmount = v; })
                           .SetSpeedBased()
                           .SetLink(&gameObject());
}

void InGameUI::SetProgressText(const std::string& text) {
  if (progressText) progressText->text = text;
  // Sent even when there is no label to write to.
  engine::Emit("level-text", {{"text", text}});
}

void InGameUI::SetHeartsCount(bool animate, int count) {
  if (!heartsText) return;
  if (!animate) {
    heartsText->text = std::to_string(count);
    return;
  }
  // A punch still running is killed where it stands, with its pending number.
  _heartTween = Utils::PrepareSequence(_heartTween);
  engine::Text* label = heartsText;
  engine::Transform& t = label->transform();
  // The number changes at the peak of the punch, between the two 0.1 s scalings, so HeartsText
  // still gives the old count until then. The callback holds its own copy of the count.
  _heartTween.Append(engine::tw::ScaleTo(t, 1.3f, 0.1f))
      .AppendCallback([label, count] { label->text = std::to_string(count); })
      .Append(engine::tw::ScaleTo(t, 1.0f, 0.1f))
      .SetLink(&gameObject());
}

std::string InGameUI::LevelText() const { return progressText ? progressText->text : std::string(); }

float InGameUI::ProgressFill() const { return progressLineImage ? progressLineImage->fillAmount : 0.0f; }

std::string InGameUI::HeartsText() const { return heartsText ? heartsText->text : std::string(); }

bool InGameUI::VibrationIconOn() const {
  return canVibrate && canVibrate->gameObject().activeSelf();
}

bool InGameUI::SoundIconOn() const { return soundOn && soundOn->gameObject().activeSelf(); }

bool InGameUI::MusicIconOn() const { return musicOn && musicOn->gameObject().activeSelf(); }

// Looks at the whole hierarchy, so a hidden parent also counts as not shown, unlike the icon
// queries, which read the icon's own state.
bool InGameUI::IsShown() const { return inGameUI && inGameUI->gameObject().activeInHierarchy(); }

}  // namespace UI
