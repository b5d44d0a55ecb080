// Floor-change tutorial: pause at each step, ask for up then down.
#include "ui/Tutorial03.h"

#include "crowd/Crowd.h"
#include "ui/Tutorial.h"
#include "ui/TutorialRamp.h"

void Tutorial03::Start() {
  if (TutorialRamp::TutorialsSwitchedOff()) {
    // Its step triggers are switched off with it (they sit below this object).
    gameObject().SetActive(false);
    return;
  }
  if (!crowd) return;
  crowd->SetITutorial(this);
  crowd->FreezeSwipeYUp();
  crowd->FreezeSwipeYDown();
  crowd->FreezeSwipeXLeft();
  crowd->FreezeSwipeXRight();
}

void Tutorial03::FirstStepReached() {
  // A trigger placed outside this object must not pause a switched-off tutorial:
  // nothing would ever resume the game.
  if (TutorialRamp::TutorialsSwitchedOff() || !crowd) return;
  TutorialRamp::Pause(this, &Tutorial03::OnFirstPaused);
}

void Tutorial03::SecondStepReached() {
  if (TutorialRamp::TutorialsSwitchedOff() || !crowd) return;
  TutorialRamp::Pause(this, &Tutorial03::OnSecondPaused);
}

void Tutorial03::OnFirstPaused() {
  TutorialRamp::AfterGateDelay(this, &Tutorial03::OpenFirstGate);
  if (Tutorial::Instance) Tutorial::Instance->ShowSwipeUp();
}

void Tutorial03::OnSecondPaused() {
  TutorialRamp::AfterGateDelay(this, &Tutorial03::OpenSecondGate);
  if (Tutorial::Instance) Tutorial::Instance->ShowSwipeDown();
}

void Tutorial03::OpenFirstGate() { crowd->UnfreezeSwipeYUp(); }

void Tutorial03::OpenSecondGate() { crowd->UnfreezeSwipeYDown(); }

void Tutorial03::SwipeUpIsDone() {
  if (_firstStepDone) return;
  _firstStepDone = true;
  FirstStepEnded();
}

void Tutorial03::SwipeDownIsDone() {
  // The second step ends only after the first.
  if (_secondStepDone || !_firstStepDone) return;
  _secondStepDone = true;
  SecondStepEnded();
}

void Tutorial03::SwipeLeftIsDone() {}

void Tutorial03::SwipeRightIsDone() {}

void Tutorial03::FirstStepEnded() {
  crowd->FreezeSwipeYUp();
  crowd->UnfreezeSwipeXLeft();
  crowd->UnfreezeSwipeXRight();
  TutorialRamp::Resume(this, &Tutorial03::OnFirstResumed);
}

void Tutorial03::SecondStepEnded() {
  crowd->UnfreezeSwipeXLeft();
  crowd->UnfreezeSwipeYUp();
  TutorialRamp::Resume(this, &Tutorial03::OnSecondResumed);
}

void Tutorial03::OnFirstResumed() {
  if (Tutorial::Instance) Tutorial::Instance->HideSwipeUp();
}

void Tutorial03::OnSecondResumed() {
  if (Tutorial::Instance) Tutorial::Instance->HideSwipeDown();
}
