// The human-like bot: one decision at a time, each carried out after a drawn reaction
// time, from what it saw within its reaction distance.
#include "players/HumanBot.h"

#include <algorithm>
#include <cmath>

#include "crowd/Crowd.h"

namespace app {

namespace {
constexpr double kFramesPerSecond = 60;
// The fastest and slowest reaction it draws, seconds: no finger answers in no time.
constexpr double kMinReaction = 0.15, kMaxReaction = 0.7;
constexpr double kMinFollow = 0.05;

long Frames(double seconds) { return static_cast<long>(std::lround(seconds * kFramesPerSecond)); }

// splitmix64's finaliser. The draws below step the state by a constant, so a state
// made linearly from the seed would make seed s + 1 seed s one draw on: runs of
// neighbouring seeds would repeat each other. A hashed seed starts far away.
uint64_t Mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

uint64_t HumanSeedState(uint64_t seed) { return Mix(Mix(seed) ^ 0x632BE59BD9B4E019ull); }

HumanBot::HumanBot(uint64_t seed, const HumanProfile& profile)
    : Bot(profile.reactionDistance), profile_(profile), state_(HumanSeedState(seed)) {}

// splitmix64: the same draws on every platform for the same seed.
double HumanBot::Uniform() {
  const uint64_t z = Mix(state_ += 0x9E3779B97F4A7C15ull);
  return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

// Box-Muller from two uniform draws.
double HumanBot::Normal() {
  const double u = 1.0 - Uniform();  // (0, 1]: the logarithm stays finite
  const double v = Uniform();
  return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
}

void HumanBot::OnSceneLoaded() {
  Bot::OnSceneLoaded();
  pending_ = false;
  idleUntil_ = -1;
  lastSwipeAt_ = -100000;
}

void HumanBot::Act(Game& game, float dx, float dy) {
  if (dx == 0 && dy == 0) return;
  const long now = game.frame();
  // One decision at a time: the finger is already on its way, or the player looked away.
  if (pending_ || now < idleUntil_) return;
  if (Uniform() < profile_.missShare) {
    idleUntil_ = now + Frames(profile_.lapseSeconds * (0.5 + Uniform()));
    return;
  }
  const bool follows = now - lastSwipeAt_ <= Frames(profile_.followWindow);
  const double mean = follows ? profile_.followSeconds : profile_.reactionSeconds;
  const double spread = follows ? 0.5 * profile_.reactionSpread : profile_.reactionSpread;
  double delay = std::clamp(mean + spread * Normal(), follows ? kMinFollow : kMinReaction, kMaxReaction);
  if (Uniform() < profile_.lateShare) delay += profile_.lateSeconds * (0.5 + Uniform());
  pending_ = true;
  pendingX_ = dx;
  pendingY_ = dy;
  pendingAt_ = now + Frames(delay);
}

void HumanBot::BeforeFrame(Game& game) {
  // The planner looks at the road and may decide; the decided swipe waits for its time.
  Bot::BeforeFrame(game);
  if (!pending_ || Swiping() || game.frame() < pendingAt_) return;
  pending_ = false;
  const Crowd* crowd = game.eng().FindObjectOfType<Crowd>();
  if (!crowd || crowd->ReachedFinal() || crowd->ChildCount() == 0) return;
  StartSwipe(game, pendingX_, pendingY_);
  lastSwipeAt_ = game.frame();
}

}  // namespace app
