// Lane-change tutorial: pause at each step, ask for left then right.
#include "ui/Tutorial01.h"

#include "crowd/Crowd.h"
#include "ui/Tutorial.h"
#include "ui/TutorialRamp.h"

void Tutorial01::Start() {
  if (TutorialRamp::TutorialsSwitchedOff()) {
    // Its step triggers are switched off with it (they sit below this object).
    gameObject().SetActive(false);
    return;
  }
  if (!crowd) return;
  crowd->SetITutorial(this);
  crowd->FreezeSwipeXLeft();
  crowd->FreezeSwipeXRight();
  crowd->FreezeSwipeYUp();
  crowd->FreezeSwipeYDown();
}

void Tutorial01::FirstStepReached() {
  // A trigger placed outside this object must not pause a switched-off tutorial:
  // nothing would ever resume the game.
  if (TutorialRamp::TutorialsSwitchedOff() || !crowd) return;
  TutorialRamp::Pause(this, &Tutorial01::OnFirstPaused);
}

void Tutorial01::SecondStepReached() {
  if (TutorialRamp::TutorialsSwitchedOff() || !crowd) return;
  TutorialRamp::Pause(this, &Tutorial01::OnSecondPaused);
}

void Tutorial01::OnFirstPaused() {
  TutorialRamp::AfterGateDelay(this, &Tutorial01::OpenFirstGate);
  if (Tutorial::Instance) Tutorial::Instance->ShowSwipeLeft();
}

void Tutorial01::OnSecondPaused() {
  TutorialRamp::AfterGateDelay(this, &Tutorial01::OpenSecondGate);
  if (Tutorial::Instance) Tutorial::Instance->ShowSwipeRight();
}

void Tutorial01::OpenFirstGate() { crowd->UnfreezeSwipeXLeft(); }

void Tutorial01::OpenSecondGate() { crowd->UnfreezeSwipeXRight(); }

void Tutorial01::SwipeLeftIsDone() {
  if (_firstStepDone) return;
  _firstStepDone = true;
  FirstStepEnded();
}

void Tutorial01::SwipeRightIsDone() {
  // The second step ends only after the first.
  if (_secondStepDone || !_firstStepDone) return;
  _secondStepDone = true;
  SecondStepEnded();
}

void Tutorial01::SwipeUpIsDone() {}

void Tutorial01::SwipeDownIsDone() {}

void Tutorial01::FirstStepEnded() {
  crowd->FreezeSwipeXLeft();
  TutorialRamp::Resume(this, &Tutorial01::OnFirstResumed);
}

void Tutorial01::SecondStepEnded() {
  crowd->UnfreezeSwipeXLeft();
  TutorialRamp::Resume(this, &Tutorial01::OnSecondResumed);
}

void Tutorial01::OnFirstResumed() {
  if (Tutorial::Instance) Tutorial::Instance->HideSwipeLeft();
}

void Tutorial01::OnSecondResumed() {
  if (Tutorial::Instance) Tutorial::Instance->HideSwipeRight();
}
