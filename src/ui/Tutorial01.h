// The lane-change tutorial: two steps pause the game and ask for a swipe left, then
// a swipe right. Swipes up and down stay refused for the whole level.
#pragma once

#include "platform/core/GameObject.h"
#include "ui/ITutorial.h"

class Crowd;

class Tutorial01 : public engine::Component, public ITutorial {
 public:
  Crowd* crowd = nullptr;

  void Start() override;

  void FirstStepReached();
  void SecondStepReached();

  void SwipeLeftIsDone() override;
  void SwipeRightIsDone() override;
  void SwipeUpIsDone() override;
  void SwipeDownIsDone() override;

  bool _firstStepDone = false;
  bool _secondStepDone = false;

 private:
  void FirstStepEnded();
  void SecondStepEnded();
  // Ramp and delay completions.
  void OnFirstPaused();
  void OnSecondPaused();
  void OpenFirstGate();
  void OpenSecondGate();
  void OnFirstResumed();
  void OnSecondResumed();
};
