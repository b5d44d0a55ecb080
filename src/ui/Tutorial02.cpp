// Keeps the floor swipes refused for the whole level.
#include "ui/Tutorial02.h"

#include "crowd/Crowd.h"
#include "ui/TutorialRamp.h"

void Tutorial02::Start() {
  if (TutorialRamp::TutorialsSwitchedOff()) {
    gameObject().SetActive(false);
    return;
  }
  if (!crowd) return;
  crowd->FreezeSwipeYUp();
  crowd->FreezeSwipeYDown();
}
