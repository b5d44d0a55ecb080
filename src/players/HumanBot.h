// A bot that plays as people do, for measuring how hard a level is: it notices an
// object only once it comes within a reaction distance, misjudges distances a little,
// takes longer to choose among more ways through, and now and then swipes late or not
// at all. It plans with the perfect bot's road reading, limited to what it has seen.
// docs/levels/README.md says where each value comes from.
#pragma once

#include <cstdint>
#include <vector>

#include "players/Bot.h"
#include "players/RoadSight.h"

namespace app {

struct HumanProfile {
  float reactionDistance = 16;  // world units ahead of the crowd that it sees
  // Choice reaction time by the Hick-Hyman law: from a decision among n ways through
  // to the swipe, choiceBase + choiceSlope * log2(n + 1) seconds on average.
  float choiceBase = 0.2f;      // seconds
  float choiceSlope = 0.075f;   // seconds per bit
  float reactionSpread = 0.2f;  // standard deviation of that time, a share of its mean
  // Distances ahead are judged with an error drawn once a glance: the road ahead seen
  // stretched or shrunk by a factor 1 + e, e normal with this deviation.
  float distanceError = 0.08f;
  float glanceSeconds = 0.5f;   // longest that one judgement of distance is kept
  float lateShare = 0.1f;       // decisions swiped late
  float lateSeconds = 0.4f;     // mean extra delay of a late swipe
  float missShare = 0.04f;      // decisions never swiped
  float lapseSeconds = 0.8f;    // mean time a missed decision leaves it idle
  // A swipe that continues the last one (the second flick of a double swipe) was planned
  // with it: it follows after this mean time, if decided within the window.
  float followSeconds = 0.12f;
  float followWindow = 0.6f;
};

// The draw state a seed starts from: hashed, so that neighbouring seeds' streams of
// draws lie far apart rather than one draw on from each other.
uint64_t HumanSeedState(uint64_t seed);

// The mean choice reaction time of a decision among `options` ways through, seconds.
double ChoiceReactionSeconds(const HumanProfile& p, int options);

class HumanBot : public Bot {
 public:
  explicit HumanBot(uint64_t seed, const HumanProfile& profile = HumanProfile());
  void BeforeFrame(Game& game) override;
  void OnSceneLoaded() override;

 protected:
  void Act(Game& game, const Move& m) override;
  const std::vector<Sighting>& Judge(const CrowdView& v, const std::vector<Sighting>& seen) override;

 private:
  double Uniform();  // [0, 1)
  double Normal();   // mean 0, deviation 1
  void Glance(long frame);

  HumanProfile profile_;
  uint64_t state_;
  // The one swipe it has decided on and not made yet, and when its finger moves.
  bool pending_ = false;
  float pendingX_ = 0, pendingY_ = 0;
  long pendingAt_ = 0;
  long idleUntil_ = -1;  // a missed decision: no new one before this frame
  long lastSwipeAt_ = -100000;
  // This glance's judgement of distance: the factor on distances ahead, and when it
  // was drawn (-1: draw one at the next plan).
  float distanceScale_ = 1;
  long glancedAt_ = -1;
  long frame_ = 0;
  std::vector<Sighting> judged_;
};

}  // namespace app
