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
  double wonLow = 0, wonHigh = 0;  // the share's Wilson 95 % interval
  std::string outcomes;     // one 'W' or 'L' a seed, in seed order ('-' for a run not played)
  std::string error;        // the first run that could not be played
};

// The Wilson score interval of `won` successes in `runs`, at 95 %.
void WilsonInterval(int won, int runs, double& low, double& high);

// The careless and careful players beside the usual one: late and missed swipes twice
// and half as often.
HumanProfile CarelessProfile(HumanProfile p = HumanProfile());
HumanProfile CarefulProfile(HumanProfile p = HumanProfile());

// Each of `levels` played `runs` times (seeds 1..runs); one summary per level, in
// order. The runs are spread over `jobs` worker processes, one game at a time each
// (0: one a processor): the game keeps class-wide singletons, so engines may not run
// side by side in threads. Each run is decided by its level and seed alone, so the
// summaries are the same for any number of workers.
std::vector<HumanSummary> PlayHumanRuns(const std::string& contentDir, const std::vector<int>& levels, int runs,
                                        const HumanProfile& profile = HumanProfile(), int jobs = 0);

}  // namespace app
