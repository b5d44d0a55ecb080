// The human-like bot: one decision at a time, each carried out after a drawn choice
// reaction time, from what it saw within its reaction distance and judged of distances.
#include "players/HumanBot.h"

#include <algorithm>
#include <cmath>

#include "crowd/Crowd.h"
#include "players/RoadPlanner.h"

namespace app {

namespace {
constexpr double kFramesPerSecond = 60;
// The fastest and slowest reaction it draws, seconds: no finger answers in no time.
constexpr double kMinReaction = 0.15, kMaxReaction = 0.9;
constexpr double kMinFollow = 0.05;
// A judgement of distance is never off by more than this share (three deviations).
constexpr double kMaxDistanceError = 0.25;

long Frames(double seconds) { return static_cast<long>(std::lround(seconds * kFramesPerSecond)); }

// splitmix64's finaliser. The draws below step the state by a constant, so a state
// made linearly from the seed would make seed s + 1 seed s one draw on: runs of
// neighbouring seeds would repeat each other. A hashed seed starts far away.
uint64_t Mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// z as seen from `eye` with distances ahead scaled by `scale`.
float Judged(float z, float eye, float scale) { return z > eye ? eye + (z - eye) * scale : z; }
}  // namespace

uint64_t HumanSeedState(uint64_t seed) { return Mix(Mix(seed) ^ 0x632BE59BD9B4E019ull); }

double ChoiceReactionSeconds(const HumanProfile& p, int options) {
  return p.choiceBase + p.choiceSlope * std::log2(static_cast<double>(std::max(1, options)) + 1.0);
}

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
  glancedAt_ = -1;
}

// A fresh judgement of distance: at each decision carried out, and when the last is
// a glance old.
void HumanBot::Glance(long frame) {
  const double e = std::clamp(profile_.distanceError * Normal(), -kMaxDistanceError, kMaxDistanceError);
  distanceScale_ = static_cast<float>(1.0 + e);
  glancedAt_ = frame;
}

const std::vector<Sighting>& HumanBot::Judge(const CrowdView& v, const std::vector<Sighting>& seen) {
  if (glancedAt_ < 0 || frame_ - glancedAt_ >= Frames(profile_.glanceSeconds)) Glance(frame_);
  judged_.assign(seen.begin(), seen.end());
  const float eye = v.crowdZ, k = distanceScale_;
  for (Sighting& s : judged_) {
    s.box.min.z = Judged(s.box.min.z, eye, k);
    s.box.max.z = Judged(s.box.max.z, eye, k);
    s.triggerZ = Judged(s.triggerZ, eye, k);
  }
  return judged_;
}

void HumanBot::Act(Game& game, const Move& m) {
  if (m.dx == 0 && m.dy == 0) return;
  const long now = game.frame();
  // One decision at a time: the finger is already on its way, or the player looked away.
  if (pending_ || now < idleUntil_) return;
  // A decision made: the next plan looks again.
  glancedAt_ = -1;
  if (Uniform() < profile_.missShare) {
    idleUntil_ = now + Frames(profile_.lapseSeconds * (0.5 + Uniform()));
    return;
  }
  const bool follows = now - lastSwipeAt_ <= Frames(profile_.followWindow);
  const double mean = follows ? profile_.followSeconds : ChoiceReactionSeconds(profile_, m.options);
  const double spread = (follows ? 0.5 : 1.0) * profile_.reactionSpread * mean;
  double delay = std::clamp(mean + spread * Normal(), follows ? kMinFollow : kMinReaction, kMaxReaction);
  if (Uniform() < profile_.lateShare) delay += profile_.lateSeconds * (0.5 + Uniform());
  pending_ = true;
  pendingX_ = m.dx;
  pendingY_ = m.dy;
  pendingAt_ = now + Frames(delay);
}

void HumanBot::BeforeFrame(Game& game) {
  frame_ = game.frame();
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
