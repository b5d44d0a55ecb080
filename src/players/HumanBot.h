// A bot that plays as people do, for measuring how hard a level is: it notices an
// object only once it comes within a reaction distance, swipes a reaction time after
// it decided, and now and then swipes late or not at all. It plans with the perfect
// bot's road reading, limited to what it has seen.
#pragma once

#include <cstdint>

#include "players/Bot.h"

namespace app {

struct HumanProfile {
  float reactionDistance = 16;  // world units ahead of the crowd that it sees
  float reactionSeconds = 0.3f;  // mean time from a decision to the swipe
  float reactionSpread = 0.07f;  // standard deviation of that time, seconds
  float lateShare = 0.1f;        // decisions swiped late
  float lateSeconds = 0.4f;      // mean extra delay of a late swipe
  float missShare = 0.04f;       // decisions never swiped
  float lapseSeconds = 0.8f;     // mean time a missed decision leaves it idle
  // A swipe that continues the last one (the second flick of a double swipe) was planned
  // with it: it follows after this mean time, if decided within the window.
  float followSeconds = 0.12f;
  float followWindow = 0.6f;
};

// The draw state a seed starts from: hashed, so that neighbouring seeds' streams of
// draws lie far apart rather than one draw on from each other.
uint64_t HumanSeedState(uint64_t seed);

class HumanBot : public Bot {
 public:
  explicit HumanBot(uint64_t seed, const HumanProfile& profile = HumanProfile());
  void BeforeFrame(Game& game) override;
  void OnSceneLoaded() override;

 protected:
  void Act(Game& game, float dx, float dy) override;

 private:
  double Uniform();  // [0, 1)
  double Normal();   // mean 0, deviation 1

  HumanProfile profile_;
  uint64_t state_;
  // The one swipe it has decided on and not made yet, and when its finger moves.
  bool pending_ = false;
  float pendingX_ = 0, pendingY_ = 0;
  long pendingAt_ = 0;
  long idleUntil_ = -1;  // a missed decision: no new one before this frame
  long lastSwipeAt_ = -100000;
};

}  // namespace app
