// The reward token: flies to the heart counter in the top-right corner, shrinking on
// the way, and adds one heart to the stored total when it arrives.
#pragma once

#include "platform/GameObject.h"

class Heart : public engine::Component {
 public:
  // Extra distance along world z added to the flight target, world units.
  float zOffsetCounter = 5;

  void FlyToCounter();

 private:
  void OnFlyEnded();
  bool _flying = false;
};
