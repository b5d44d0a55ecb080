// The bot's swipes as a human's input file, with the quick sideways pairs tightened.
#include "players/HumanScript.h"

#include <algorithm>
#include <cstdio>

namespace app {

namespace {

// Sideways swipes closer than this (seconds) are one dodge across two lanes, or there
// and back again: a player makes them as one quick double swipe. Wider, and the player
// would move well before the bot's plan (onto a cart the bot waited for).
constexpr double kPairWindow = 0.5;
// A scripted swipe is recognised on its second drag frame, two frames after its press.
constexpr long kRecogniseAfterFrames = 2;

struct Swipe {
  double at;
  std::string dir;
};

bool Sideways(const std::string& dir) { return dir == "left" || dir == "right"; }

}  // namespace

HumanScriptResult HumanScript(const std::vector<engine::Event>& events) {
  std::vector<Swipe> swipes;
  for (const engine::Event& e : events) {
    if (e.type != "swipe") continue;
    const engine::EventValue* dir = e.Get("dir");
    if (!dir || !std::holds_alternative<std::string>(*dir)) continue;
    swipes.push_back({static_cast<double>(e.frame - kRecogniseAfterFrames) / 60.0, std::get<std::string>(*dir)});
  }
  HumanScriptResult out;
  // Each sideways swipe pairs at most once, with the next sideways one.
  long last = -1;
  for (size_t i = 0; i < swipes.size(); ++i) {
    if (!Sideways(swipes[i].dir)) continue;
    if (last >= 0 && swipes[i].at - swipes[static_cast<size_t>(last)].at < kPairWindow) {
      swipes[i].at = swipes[static_cast<size_t>(last)].at + kDoubleSwipeGap;
      ++out.doubles;
      last = -1;
    } else {
      last = static_cast<long>(i);
    }
  }
  std::stable_sort(swipes.begin(), swipes.end(), [](const Swipe& a, const Swipe& b) { return a.at < b.at; });
  char line[64];
  for (const Swipe& s : swipes) {
    std::snprintf(line, sizeof line, "%.6f swipe %s\n", std::max(0.0, s.at), s.dir.c_str());
    out.input += line;
  }
  out.swipes = static_cast<int>(swipes.size());
  return out;
}

}  // namespace app
