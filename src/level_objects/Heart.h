// The reward token: flies to the heart counter in the top-right corner, shrinking on
// the way, and adds one heart to the stored total when it arrives.
#pragma once

#include "platform/core/GameObject.h"

namespace engine {
class Engine;
}

class Heart : public engine::Component {
 public:
  // Extra distance along world z added to the flight target, world units.
  float zOffsetCounter = 5;

  // The heart is the player's from now on (a row emptied, a child given a gift), even
  // before its flight starts: it counts when it lands, or when the level is left first.
  void Release();
  void FlyToCounter();  // releases it too

  // Released hearts of `engine` not counted yet.
  static int CountInFlight(engine::Engine& engine);
  // Marks them counted (their landing will count nothing) and returns how many there
  // were, for the caller to add to the stored total.
  static int TakeInFlight(engine::Engine& engine);

 private:
  void OnFlyEnded();
  bool _flying = false;
  bool _released = false;
  bool _counted = false;
};
