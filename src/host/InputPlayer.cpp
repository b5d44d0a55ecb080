// Input-file lines to pointer changes and key presses; a "swipe" becomes press, drags
// and release.
#include "host/InputPlayer.h"

#include "platform/core/Log.h"

namespace app {

namespace {
// Y grows upward here, so "up" is +1. A word other than the three tested falls through to down.
engine::Vector2 DirOf(const std::string& w) {
  if (w == "left") return {-1, 0};
  if (w == "right") return {1, 0};
  if (w == "up") return {0, 1};
  return {0, -1};
}
}  // namespace

// Runs once a frame while a swipe is on: step 0 presses, steps 1 to 3 drag, step 4 releases and
// goes back to -1. On a 1080 by 1920 screen a swipe right spans 270 pixels, so the drags land 90,
// 180 and 270 from the start.
void InputPlayer::SwipeStep(Game& game) {
  auto& in = game.eng().pointerInput;
  engine::Vector2 screen = game.eng().screenSize;
  engine::Vector2 span = swipeDir_ * screen * kSwipeFraction;
  if (swipeStep_ == 0) {
    in.Press(swipeFrom_);
  } else if (swipeStep_ <= kSwipeDragFrames) {
    in.Drag(swipeFrom_ + span * (static_cast<float>(swipeStep_) / kSwipeDragFrames));
  } else {
    in.Release();
    swipeStep_ = -1;
    return;
  }
  ++swipeStep_;
}

bool InputPlayer::BeforeFrame(Game& game, long frame) {
  const double now = static_cast<double>(frame) / 60.0;
  auto& in = game.eng().pointerInput;
  bool keepGoing = true;
  // The slack absorbs rounded times: 0.016667 is a hair past 1/60, yet still plays at frame 1.
  // Lines go strictly in order, so a later time holds back those behind it.
  while (next_ < lines_.size() && lines_[next_].time <= now + 1e-6) {
    const engine::InputLine& l = lines_[next_++];
    switch (l.kind) {
      case engine::InputLine::Kind::Swipe:
        queuedSwipes_.push_back(l.word);
        break;
      case engine::InputLine::Kind::Press:
        in.Press({l.x, l.y});
        break;
      case engine::InputLine::Kind::Drag:
        in.Drag({l.x, l.y});
        break;
      case engine::InputLine::Kind::Release:
        in.Release();
        break;
      case engine::InputLine::Kind::Click:
        if (!game.Click(l.word))
          game.eng().log.Write(engine::LogLevel::Warning, "input line " + std::to_string(l.line) +
                                                              ": no active button \"" + engine::Printable(l.word) + "\"");
        break;
      case engine::InputLine::Kind::Key:
        game.eng().keyInput.Press(l.key, engine::InputSource::Keyboard);
        break;
      case engine::InputLine::Kind::Pad:
        game.eng().keyInput.Press(l.key, engine::InputSource::Gamepad);
        break;
      case engine::InputLine::Kind::Quit:
        // Only the flag changes: the other lines due now, and this frame's swipe step, still run
        // before false is returned.
        keepGoing = false;
        break;
    }
  }
  // Swipes play one after another, each over five frames.
  if (swipeStep_ < 0 && !queuedSwipes_.empty()) {
    swipeDir_ = DirOf(queuedSwipes_.front());
    queuedSwipes_.erase(queuedSwipes_.begin());
    swipeFrom_ = game.eng().screenSize * 0.5f;
    // Step 0 makes the call below press in this same frame. The next queued swipe waits until the
    // release has put the step back to -1.
    swipeStep_ = 0;
  }
  if (swipeStep_ >= 0) SwipeStep(game);
  return keepGoing;
}

}  // namespace app
