// The demo that `play` falls back to without a display: the bot plays the current
// level headless and one summary line is printed.
#pragma once

#include <iosfwd>

#include "host/Game.h"

namespace app {

struct DemoSummary {
  int level = 0;           // build index played
  std::string outcome;     // "won", "lost" or "running"
  int hearts = 0;          // earned during the demo
  double seconds = 0;
};

// Plays until an end screen has shown for 3 s or 600 s have passed. `onFrame` (may be
// null) runs after every frame, e.g. to render offscreen.
DemoSummary PlayDemo(Game& game, void (*onFrame)(Game&, void*) = nullptr, void* user = nullptr);

}  // namespace app
