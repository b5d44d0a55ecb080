// The bot's decisions: pick the lane and the floor the road ahead asks for.
#include "app/core/Bot.h"

#include "app/core/InputPlayer.h"

namespace app {

void Bot::OnSceneLoaded() {
  swipeFrame_ = -1;
  cooldown_ = 0;
}

void Bot::StartSwipe(Game& game, float dx, float dy) {
  (void)game;
  dirX_ = dx;
  dirY_ = dy;
  swipeFrame_ = 0;
}

void Bot::BeforeFrame(Game& game) {
  auto& in = game.eng().pointerInput;
  if (swipeFrame_ >= 0) {
    engine::Vector2 from = game.eng().screenSize * 0.5f;
    engine::Vector2 span = engine::Vector2(dirX_, dirY_) * game.eng().screenSize * kSwipeFraction;
    if (swipeFrame_ == 0) in.Press(from);
    else if (swipeFrame_ <= kSwipeDragFrames) in.Drag(from + span * (static_cast<float>(swipeFrame_) / kSwipeDragFrames));
    else {
      in.Release();
      swipeFrame_ = -1;
      return;
    }
    ++swipeFrame_;
    return;
  }
  if (cooldown_ > 0) --cooldown_;
}

}  // namespace app
