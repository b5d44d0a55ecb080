// The human-like bot's runs of `parade validate --human N`: every level N times, with
// seeds 1..N, each run in an engine of its own inside a worker process.
#pragma once

#include <string>
#include <vector>

#include "players/HumanBot.h"

namespace app {

struct HumanRun {
  bool ended = false, won = false;
  int children = 0;  // at the finish; 0 when the level was lost
  std::string error;
};

// One level played by the human-like bot from an empty store.
HumanRun PlayHumanLevel(const std::string& contentDir, int index, uint64_t seed,
                        const HumanProfile& profile = HumanProfile());

struct HumanSummary {
  int runs = 0, won = 0;
  double wonShare = 0;
  double meanChildren = 0;  // over every run, lost ones counting 0
  std::string error;        // the first run that could not be played
};

// Each of `levels` played `runs` times; one summary per level, in order. The runs are
// spread over worker processes: the game keeps class-wide singletons, so engines may
// not run side by side in threads.
std::vector<HumanSummary> PlayHumanRuns(const std::string& contentDir, const std::vector<int>& levels, int runs,
                                        const HumanProfile& profile = HumanProfile());

}  // namespace app
