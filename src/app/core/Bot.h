// The autoplay bot: reads the road ahead of the crowd and swipes as a player would,
// through the real pointer path (press, fast drag, release).
#pragma once

#include <map>

#include "app/core/Game.h"

class Cart;

namespace app {

class Bot {
 public:
  // Called before each frame while the level is being played.
  void BeforeFrame(Game& game);
  void OnSceneLoaded();

  // What the bot last aimed for (lane 0..2, Santa's seat floor 0..1); -1 before any plan.
  int targetLane() const { return targetLane_; }
  int targetFloor() const { return targetFloor_; }

 private:
  // dx, dy in {-1, 0, 1}: a lateral, vertical or diagonal swipe from the screen's centre.
  void StartSwipe(Game& game, float dx, float dy);
  void StepSwipe(Game& game);
  // The tutorial levels pause at a step and show the swipe they ask for.
  bool AnswerTutorial(Game& game);
  void Play(Game& game);

  int swipeFrame_ = -1;  // frame within the current swipe, -1 when idle
  float dirX_ = 0, dirY_ = 0;
  long lastXSwipe_ = -100000, lastYSwipe_ = -100000;  // game frames
  int targetLane_ = -1, targetFloor_ = -1;
  // Where each cart stood before it rolled: it rolls to the mirror x.
  std::map<const Cart*, float> cartStartX_;
};

}  // namespace app
