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

// How long a start-up notice stays, seconds.
constexpr float kStartNoticeSeconds = 8;

}  // namespace app
