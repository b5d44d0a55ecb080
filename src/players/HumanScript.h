// A scripted human for `parade validate`: the bot's swipes of one level written as an
// input file, as a quick player makes them: every two sideways swipes the bot made
// less than half a second apart are made a third of a second apart instead.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Events.h"

namespace app {

// Seconds between the two swipes of a quick double swipe.
constexpr double kDoubleSwipeGap = 0.3;

struct HumanScriptResult {
  std::string input;  // input-file lines, "T swipe DIR"
  int swipes = 0;
  int doubles = 0;    // sideways pairs made kDoubleSwipeGap apart
};

// From the "swipe" events of a bot's run (each recognised two frames after its press).
HumanScriptResult HumanScript(const std::vector<engine::Event>& events);

}  // namespace app
