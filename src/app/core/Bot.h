// The autoplay bot: reads the road ahead of the crowd and swipes as a player would,
// through the real pointer path (press, fast drag, release).
#pragma once

#include "app/core/Game.h"

namespace app {

class Bot {
 public:
  // Called before each frame while the level is being played.
  void BeforeFrame(Game& game);
  void OnSceneLoaded();

 private:
  void StartSwipe(Game& game, float dx, float dy);
  int swipeFrame_ = -1;  // frame within the current swipe, -1 when idle
  float dirX_ = 0, dirY_ = 0;
  int cooldown_ = 0;     // frames before the next decision
};

}  // namespace app
