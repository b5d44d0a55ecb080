// The floor-change tutorial: two steps ask for a swipe up, then a swipe down; after
// it every swipe is accepted.
#pragma once

#include "platform/core/GameObject.h"
#include "ui/ITutorial.h"

class Crowd;

class Tutorial03 : public engine::Component, public ITutorial {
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
