// Field registry entries of the ui components.
#include <string>

#include "crowd/Crowd.h"
#include "flow/GameTypes.h"
#include "platform/core/Registry.h"
#include "ui/CameraController.h"
#include "ui/CanvasMain.h"
#include "ui/CheatPanel.h"
#include "ui/Feedback.h"
#include "ui/InGameUI.h"
#include "ui/LoseUI.h"
#include "ui/PauseUI.h"
#include "ui/Tutorial.h"
#include "ui/Tutorial01.h"
#include "ui/Tutorial01_FirstStep.h"
#include "ui/Tutorial01_SecondStep.h"
#include "ui/Tutorial02.h"
#include "ui/Tutorial03.h"
#include "ui/Tutorial03_FirstStep.h"
#include "ui/Tutorial03_SecondStep.h"
#include "ui/VirtualCameraController.h"
#include "ui/WinUI.h"

namespace {

// "field: missing" when a required reference was not set in the scene.
template <class P>
std::string Required(const char* field, P* p) {
  // An empty string means the reference is set; a null "crowd" gives "crowd: missing". The field
  // name becomes a std::string first because two C strings cannot be joined with +.
  return p ? std::string() : std::string(field) + ": missing";
}

// Registers a step trigger whose one field points at its tutorial. Step and Tut are both deduced
// from the member pointer, so a call names neither. The field name is held as a bare pointer, so
// pass a string literal or something else that lives as long as the registry's callbacks.
template <class Step, class Tut>
void RegisterStep(engine::Registry& r, const char* name, const char* field, Tut* Step::*member) {
  r.Register<Step>(name, [field, member](engine::TypeBuilder<Step>& b) {
    b.Field(field, member);
    // Uses the same name and member as the Field call, so the message names exactly the field that
    // was left unset. Both are captured by value, as this function's parameters end with the call.
    b.Check([field, member](Step& s) { return Required(field, s.*member); });
  });
}

}  // namespace

// Gives each ui component a type name and a function that describes it to a builder: Field ties a
// text name to a member, and Check adds a test that returns a message. The names are plain
// strings, so renaming a C++ member does not change them, and a mistyped one still compiles. A new
// component or field needs its own entry here.
void RegisterUiTypes(engine::Registry& r) {
  r.Register<CanvasMain>("CanvasMain", [](engine::TypeBuilder<CanvasMain>& b) {
    b.Field("background", &CanvasMain::background);
  });
  // The type name spells the C++ namespace with a dot, as the two Utils cameras below do;
  // components outside a namespace use their bare name.
  r.Register<UI::InGameUI>("UI.InGameUI", [](engine::TypeBuilder<UI::InGameUI>& b) {
    using U = UI::InGameUI;
    // Field returns the builder, so the calls chain. No Check follows, so a reference left unset
    // here is not reported by this entry.
    b.Field("inGameUI", &U::inGameUI)
        .Field("canVibrate", &U::canVibrate)
        .Field("cantVibrate", &U::cantVibrate)
        .Field("vibrationButton", &U::vibrationButton)
        .Field("soundOn", &U::soundOn)
        .Field("soundOff", &U::soundOff)
        .Field("soundButton", &U::soundButton)
        .Field("musicOn", &U::musicOn)
        .Field("musicOff", &U::musicOff)
        .Field("musicButton", &U::musicButton)
        .Field("progressLineImage", &U::progressLineImage)
        .Field("speedOfFill", &U::speedOfFill)
        .Field("progressText", &U::progressText)
        .Field("heartsText", &U::heartsText);
  });
  r.Register<Feedback>("Feedback", [](engine::TypeBuilder<Feedback>& b) {
    b.Field("flashRoot", &Feedback::flashRoot)
        .Field("popupRoot", &Feedback::popupRoot)
        .Field("crowdCountText", &Feedback::crowdCountText)
        .Field("bannerCover", &Feedback::bannerCover)
        .Field("bannerText", &Feedback::bannerText)
        .Field("progressBar", &Feedback::progressBar)
        .Field("popupTime", &Feedback::popupTime)
        .Field("popupRise", &Feedback::popupRise)
        .Field("flashTime", &Feedback::flashTime)
        .Field("flashAlpha", &Feedback::flashAlpha)
        .Field("pulseTime", &Feedback::pulseTime)
        .Field("pulseScale", &Feedback::pulseScale)
        .Field("knockoutMergeTime", &Feedback::knockoutMergeTime)
        .Field("countHeight", &Feedback::countHeight)
        .Field("bannerHold", &Feedback::bannerHold)
        .Field("bannerFade", &Feedback::bannerFade);
  });
  r.Register<WinUI>("WinUI", [](engine::TypeBuilder<WinUI>& b) {
    b.Field("winUI", &WinUI::winUI)
        .Field("nextLevelButton", &WinUI::nextLevelButton)
        .Field("earnedHeartsCountText", &WinUI::earnedHeartsCountText)
        .Field("levelNumberText", &WinUI::levelNumberText)
        .Field("earnedThisLevelText", &WinUI::earnedThisLevelText)
        .Field("popTime", &WinUI::popTime)
        .Field("countStep", &WinUI::countStep);
  });
  // Only the three scene references are listed. _canvasMain is public too but is left out; Init is
  // the method that takes a canvas.
  r.Register<LoseUI>("LoseUI", [](engine::TypeBuilder<LoseUI>& b) {
    b.Field("loseUI", &LoseUI::loseUI)
        .Field("restartLevelButton", &LoseUI::restartLevelButton)
        .Field("progressShareText", &LoseUI::progressShareText);
  });
  r.Register<PauseUI>("PauseUI", [](engine::TypeBuilder<PauseUI>& b) {
    b.Field("resumeButton", &PauseUI::resumeButton)
        .Field("reducedMotionButton", &PauseUI::reducedMotionButton)
        .Field("reducedMotionText", &PauseUI::reducedMotionText);
    // Only the resume button is required: while paused, clicks reach this screen alone, so without
    // the button the screen offers no way to go on. PauseUI tests the other two for null before
    // using them.
    b.Check([](PauseUI& p) { return Required("resumeButton", p.resumeButton); });
  });
  r.Register<Tutorial>("Tutorial", [](engine::TypeBuilder<Tutorial>& b) {
    using T = Tutorial;
    // Holds the two slide times and four parts per hint: root, start mark, end mark and finger.
    // The sequences are left out because Show builds them at run time. There is no Check; Tutorial
    // tests the parts for null, and Show logs an error when a finger or mark is lacking.
    b.Field("timeToMoveFingerSlide", &T::timeToMoveFingerSlide)
        .Field("timeToMoveFingerReorder", &T::timeToMoveFingerReorder)
        .Field("swipeLeftObject", &T::swipeLeftObject)
        .Field("leftFrom", &T::leftFrom)
        .Field("leftTo", &T::leftTo)
        .Field("leftFinger", &T::leftFinger)
        .Field("swipeRightObject", &T::swipeRightObject)
        .Field("rightFrom", &T::rightFrom)
        .Field("rightTo", &T::rightTo)
        .Field("rightFinger", &T::rightFinger)
        .Field("swipeUpObject", &T::swipeUpObject)
        .Field("upFrom", &T::upFrom)
        .Field("upTo", &T::upTo)
        .Field("upFinger", &T::upFinger)
        .Field("swipeDownObject", &T::swipeDownObject)
        .Field("downFrom", &T::downFrom)
        .Field("downTo", &T::downTo)
        .Field("downFinger", &T::downFinger);
  });
  r.Register<Tutorial01>("Tutorial01", [](engine::TypeBuilder<Tutorial01>& b) {
    b.Field("crowd", &Tutorial01::crowd);
    // With no crowd, Start and both step methods return early, so the level would run on without
    // its pauses or hints. The check makes that visible.
    b.Check([](Tutorial01& t) { return Required("crowd", t.crowd); });
  });
  r.Register<Tutorial02>("Tutorial02", [](engine::TypeBuilder<Tutorial02>& b) {
    b.Field("crowd", &Tutorial02::crowd);
    // With no crowd, Start returns before it freezes the up and down swipes, which is all this
    // component does.
    b.Check([](Tutorial02& t) { return Required("crowd", t.crowd); });
  });
  r.Register<Tutorial03>("Tutorial03", [](engine::TypeBuilder<Tutorial03>& b) {
    b.Field("crowd", &Tutorial03::crowd);
    // The same early returns as in Tutorial01 apply here, so a missing crowd would drop the
    // floor-change lesson without a word.
    b.Check([](Tutorial03& t) { return Required("crowd", t.crowd); });
  });
  // A first-step trigger with no tutorial still switches itself off when the crowd touches it, but
  // no pause follows. That is why the reference is checked for the steps as well.
  RegisterStep(r, "Tutorial01_FirstStep", "tutorial01", &Tutorial01_FirstStep::tutorial01);
  RegisterStep(r, "Tutorial01_SecondStep", "tutorial01", &Tutorial01_SecondStep::tutorial01);
  RegisterStep(r, "Tutorial03_FirstStep", "tutorial03", &Tutorial03_FirstStep::tutorial03);
  RegisterStep(r, "Tutorial03_SecondStep", "tutorial03", &Tutorial03_SecondStep::tutorial03);
  r.Register<Utils::VirtualCameraController>(
      "Utils.VirtualCameraController", [](engine::TypeBuilder<Utils::VirtualCameraController>& b) {
        using V = Utils::VirtualCameraController;
        // A blend time of 0 is allowed: LateUpdate then takes a step of 1 and raises or lowers the
        // picture in a single frame.
        b.Field("_virtualCamera", &V::_virtualCamera)
            .Field("upperSeatRise", &V::upperSeatRise)
            .Field("upperSeatBack", &V::upperSeatBack)
            .Field("upperSeatPitch", &V::upperSeatPitch)
            .Field("upperSeatBlendTime", &V::upperSeatBlendTime)
            .Field("shakeAmplitude", &V::shakeAmplitude)
            .Field("shakeTime", &V::shakeTime);
        // Without the camera, StartFollow and LateUpdate return at once, so there is no follow,
        // rise or shake.
        b.Check([](Utils::VirtualCameraController& v) { return Required("_virtualCamera", v._virtualCamera); });
      });
  r.Register<Utils::CameraController>("Utils.CameraController", [](engine::TypeBuilder<Utils::CameraController>& b) {
    b.Field("smoothSpeed", &Utils::CameraController::smoothSpeed);
  });
  r.Register<CheatPanel>("CheatPanel", [](engine::TypeBuilder<CheatPanel>& b) {
    b.Field("finger", &CheatPanel::finger).Field("fingerTrackingButton", &CheatPanel::fingerTrackingButton);
    // Only the finger is required; an unset fingerTrackingButton passes this check.
    b.Check([](CheatPanel& c) { return Required("finger", c.finger); });
  });
}
