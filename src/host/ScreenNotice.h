// One short line across the screen for the player: progress that could not be used at
// start, or a level that could not be loaded. It stays over scene loads.
#pragma once

#include <string>

#include "platform/core/GameObject.h"

namespace engine {
class Engine;
}

namespace app {

class ScreenNotice : public engine::Component {
 public:
  // Real seconds until it goes (the time scale does not hold it); below 0 it stays.
  float secondsLeft = -1;
  void Update() override;
};

// Shows `text` low on the screen, over the level, replacing an earlier notice.
// `seconds` < 0 keeps it until the game ends.
void ShowScreenNotice(engine::Engine& engine, const std::string& text, float seconds);
// The text on show, or "".
std::string ScreenNoticeText(engine::Engine& engine);

// Takes the notice away; one showing other text than `text` stays.
void HideScreenNotice(engine::Engine& engine, const std::string& text);

// The player hears of progress that could not be saved: after a frame whose save
// failed, "Progress could not be saved (CAUSE)" shows until a later save succeeds.
class SaveFailureNotice {
 public:
  void AfterFrame(engine::Engine& engine);
  const std::string& shown() const { return shown_; }

 private:
  int seenFailures_ = 0;
  std::string shown_;  // the text on show, "" when none
};

// How long a start-up notice stays, seconds.
constexpr float kStartNoticeSeconds = 8;

}  // namespace app
