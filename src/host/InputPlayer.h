// Plays an input file into a game, frame by frame, as a finger would.
#pragma once

#include <vector>

#include "host/Game.h"
#include "platform/core/Input.h"

namespace app {

class InputPlayer {
 public:
  explicit InputPlayer(std::vector<engine::InputLine> lines) : lines_(std::move(lines)) {}
  // Applies the lines due at frame `frame` (time frame / 60 s) before the frame runs.
  // Returns false once a `quit` line has been reached.
  bool BeforeFrame(Game& game, long frame);
  bool swiping() const { return swipeStep_ >= 0; }

 private:
  void SwipeStep(Game& game);
  std::vector<engine::InputLine> lines_;
  size_t next_ = 0;
  // A synthesised swipe: press, three drag frames, release.
  int swipeStep_ = -1;
  engine::Vector2 swipeFrom_{0, 0}, swipeDir_{0, 0};
  std::vector<std::string> queuedSwipes_;
};

// Swipe geometry shared with the bot: a quarter of the screen's dimension along the
// axis, in three drag frames from the screen's centre.
constexpr float kSwipeFraction = 0.25f;
constexpr int kSwipeDragFrames = 3;

}  // namespace app
