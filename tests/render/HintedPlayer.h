// Plays a level as a player following the tutorial: while a swipe hint shows, it makes
// that swipe (press, three fast drags, release); otherwise the bot plays.
#pragma once

#include <string>

#include "players/Bot.h"
#include "host/Game.h"
#include "host/InputPlayer.h"
#include "ui/Tutorial.h"

namespace rendertest {

class HintedPlayer {
 public:
  void BeforeFrame(app::Game& game) {
    auto& in = game.eng().pointerInput;
    if (step_ >= 0) {
      engine::Vector2 span = dir_ * game.eng().screenSize * app::kSwipeFraction;
      if (step_ <= app::kSwipeDragFrames) {
        in.Drag(from_ + span * (static_cast<float>(step_) / app::kSwipeDragFrames));
        ++step_;
      } else {
        in.Release();
        step_ = -1;
        cooldown_ = 20;
      }
      return;
    }
    if (cooldown_ > 0) {
      --cooldown_;
      return;
    }
    std::string hint = Tutorial::Instance ? Tutorial::Instance->HintName() : "none";
    if (hint == "none") {
      bot_.BeforeFrame(game);
      return;
    }
    dir_ = hint == "left" ? engine::Vector2(-1, 0) : hint == "right" ? engine::Vector2(1, 0)
         : hint == "up"   ? engine::Vector2(0, 1)  : engine::Vector2(0, -1);
    from_ = game.eng().screenSize * 0.5f;
    in.Press(from_);
    step_ = 1;
  }

 private:
  app::Bot bot_;
  int step_ = -1, cooldown_ = 0;
  engine::Vector2 from_{0, 0}, dir_{0, 0};
};

}  // namespace rendertest
