// Timing of loose tweens in frames of 1/60 s: durations, speeds, eases, delays, loops,
// time scale and delayed calls.
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "tween/TweenTestSupport.h"

using namespace engine;

namespace {

// Plays float tweens and delayed calls frame by frame and compares what they deliver with tables
// of expected results. A table row becomes one test: it sets the time scale, builds the tween or
// call from the row and steps on, while callbacks store the latest value, the completions or the
// firing frame in locals. The tests after the tables take up what does not fit a row: the default
// clock of a delayed call, a tween made inside a callback, and the ease curves evaluated without
// an engine step.
struct Check {
  int frame;       // frames stepped since the tween was made
  float value;     // NaN: no value delivered yet
};

struct FloatCase {
  const char* name;
  // With speedBased, duration holds units per second and the length is |to - from| / duration: 1
  // down to 0.5 at 0.5 lasts 1 s, 60 frames.
  float from, to, duration;
  std::optional<Ease> ease;  // none: the engine's default
  bool speedBased = false;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  float delay = 0;
  bool realTime = false;
  float timeScale = 1;
  // Must be in ascending frame order with one entry per frame: the test compares only the next
  // entry, so a misplaced one would block itself and those after it without failing.
  std::vector<Check> checks;
  int completeFrame = -1;  // first frame it is no longer playing; -1: still playing at the end
};

// NaN equals nothing, itself included, so the test has to look for it with std::isnan.
constexpr float kUnset = std::numeric_limits<float>::quiet_NaN();

const FloatCase kFloatCases[] = {
    {"LinearOneSecond", 0, 1, 1, Ease::Linear, false, 1, LoopType::Restart, 0, false, 1,
     {{1, 1 / 60.0f}, {30, 0.5f}, {60, 1}}, 60},
    {"DefaultEaseIsOutQuad", 0, 1, 1, std::nullopt, false, 1, LoopType::Restart, 0, false, 1,
     {{30, 0.75f}, {60, 1}}, 60},
    // The progress bar: 0 to 0.25 at 0.2 per second lasts 1.25 s.
    {"BarFillQuarterAtSpeed", 0, 0.25f, 0.2f, std::nullopt, true, 1, LoopType::Restart, 0, false, 1,
     {{60, 0.24f}, {75, 0.25f}}, 75},
    {"BarFillFullAtSpeed", 0, 1, 0.2f, std::nullopt, true, 1, LoopType::Restart, 0, false, 1,
     {{150, 0.75f}, {300, 1}}, 300},
    {"SpeedBasedGoingDown", 1, 0.5f, 0.5f, Ease::Linear, true, 1, LoopType::Restart, 0, false, 1,
     {{30, 0.75f}, {60, 0.5f}}, 60},
    {"RestartLoopsReplayFromStart", 0, 1, 0.5f, Ease::Linear, false, 2, LoopType::Restart, 0, false, 1,
     {{15, 0.5f}, {40, 1 / 3.0f}, {60, 1}}, 60},
    {"YoyoLoopsPlayBack", 0, 1, 0.5f, Ease::Linear, false, 2, LoopType::Yoyo, 0, false, 1,
     {{15, 0.5f}, {40, 2 / 3.0f}, {60, 0}}, 60},
    {"YoyoOddLoopsEndAtTheEnd", 0, 1, 0.5f, Ease::Linear, false, 3, LoopType::Yoyo, 0, false, 1,
     {{45, 0.5f}, {90, 1}}, 90},
    {"EndlessRestartNeverCompletes", 0, 1, 1, Ease::Linear, false, -1, LoopType::Restart, 0, false, 1,
     {{130, 10 / 60.0f}, {600, 0}}, -1},
    {"EndlessYoyo", 0, 1, 1, Ease::Linear, false, -1, LoopType::Yoyo, 0, false, 1,
     {{90, 0.5f}, {150, 0.5f}, {240, 0}}, -1},
    {"DelayHoldsTheStart", 0, 1, 0.5f, Ease::Linear, false, 1, LoopType::Restart, 0.5f, false, 1,
     {{29, kUnset}, {45, 0.5f}, {60, 1}}, 60},
    // A delay ending half way through a frame: the other half already moves it.
    {"DelayEndingMidFrameMovesByTheRestOfIt", 0, 1, 0.5f, Ease::Linear, false, 1, LoopType::Restart,
     0.25f + 1 / 120.0f, false, 1, {{15, kUnset}, {16, 1 / 60.0f}, {30, 29 / 60.0f}}, 46},
    {"RealTimePlaysAtTimeScaleZero", 0, 1, 0.5f, Ease::Linear, false, 1, LoopType::Restart, 0, true, 0,
     {{15, 0.5f}, {30, 1}}, 30},
    {"GameTimeStandsStillAtTimeScaleZero", 0, 1, 0.5f, Ease::Linear, false, 1, LoopType::Restart, 0, false, 0,
     {{1, 0}, {120, 0}}, -1},
    {"HalfTimeScaleDoublesTheTime", 0, 1, 0.5f, Ease::Linear, false, 1, LoopType::Restart, 0, false, 0.5f,
     {{30, 0.5f}, {60, 1}}, 60},
    {"ZeroDurationEndsOnFirstUpdate", 3, 7, 0, std::nullopt, false, 1, LoopType::Restart, 0, false, 1,
     {{1, 7}}, 1},
};

class FloatTiming : public TweenTest, public ::testing::WithParamInterface<FloatCase> {};

TEST_P(FloatTiming, ValuesAndCompletionFrame) {
  const FloatCase& c = GetParam();
  eng().time.timeScale = c.timeScale;
  float value = kUnset;
  int completions = 0;
  Tween t = tw::Float(c.from, c.to, c.duration, [&value](float v) { value = v; })
                .SetLoops(c.loops, c.loopType)
                .SetDelay(c.delay)
                .SetIgnoreTimeScale(c.realTime)
                .OnComplete([&completions] { ++completions; });
  // Set only when the row asks for it, so that a row without an ease really runs on the engine's
  // default. No frame has been stepped yet.
  if (c.ease) t.SetEase(*c.ease);
  if (c.speedBased) t.SetSpeedBased();

  int frame = 0;
  int last = c.completeFrame;
  // Runs to the later of completion and last check; an endless row has completeFrame -1, so its
  // checks alone decide (240 for EndlessYoyo).
  for (const Check& k : c.checks) last = std::max(last, k.frame);
  size_t next = 0;
  while (frame < last) {
    Step();
    ++frame;
    // Together with the next block this pins completion to one exact frame. For completeFrame 1 it
    // would be frame 0, which the loop never reaches.
    if (frame == c.completeFrame - 1) {
      EXPECT_TRUE(t.IsPlaying()) << "frame " << frame;
    }
    if (frame == c.completeFrame) {
      EXPECT_FALSE(t.IsPlaying()) << "frame " << frame;
      EXPECT_FALSE(t.IsActive()) << "auto-kill frees the handle";
      EXPECT_EQ(completions, 1);
    }
    if (next < c.checks.size() && c.checks[next].frame == frame) {
      if (std::isnan(c.checks[next].value)) {
        EXPECT_TRUE(std::isnan(value)) << "frame " << frame;
      } else {
        EXPECT_NEAR(value, c.checks[next].value, 1e-4f) << "frame " << frame;
      }
      ++next;
    }
  }
  if (c.completeFrame < 0) {
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_EQ(completions, 0);
  }
}

// The row's name becomes part of the test name, so it must be unique in its table and hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Tween, FloatTiming, ::testing::ValuesIn(kFloatCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct DelayedCallCase {
  const char* name;
  float delay;
  bool ignoreTimeScale;
  float timeScale;
  int fireFrame;  // -1: not within 120 frames
};

// The delay counts in the chosen clock: 0.5 s of game time at half speed takes 1 s of frames,
// hence frame 60.
const DelayedCallCase kDelayedCalls[] = {
    {"RealTimeByDefaultFiresAtTimeScaleZero", 1, true, 0, 60},
    {"GameTimeWaitsAtTimeScaleZero", 1, false, 0, -1},
    {"GameTimeAtFullSpeed", 1, false, 1, 60},
    {"GameTimeAtHalfSpeed", 0.5f, false, 0.5f, 60},
    {"ZeroDelayFiresOnFirstUpdate", 0, true, 1, 1},
};

class DelayedCallTiming : public TweenTest, public ::testing::WithParamInterface<DelayedCallCase> {};

TEST_P(DelayedCallTiming, FiresOnItsFrame) {
  const DelayedCallCase& c = GetParam();
  eng().time.timeScale = c.timeScale;
  int firedAt = -1;
  int frame = 0;
  // The callback captures the loop counter by reference and so records the frame being stepped
  // when it fires; firedAt stays -1 if it never does.
  tw::DelayedCall(c.delay, [&] { firedAt = frame; }, c.ignoreTimeScale);
  for (frame = 1; frame <= 120; ++frame) Step();
  EXPECT_EQ(firedAt, c.fireFrame);
}

INSTANTIATE_TEST_SUITE_P(Tween, DelayedCallTiming, ::testing::ValuesIn(kDelayedCalls),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, DefaultDelayedCallIgnoresTimeScale) {
  eng().time.timeScale = 0;
  bool fired = false;
  // The third argument is left out on purpose, since its default is what is tested; 30 frames are
  // just the 0.5 s of the delay.
  tw::DelayedCall(0.5f, [&] { fired = true; });
  Step(30);
  EXPECT_TRUE(fired);
}

// A tween made during a frame's updates starts in that frame's tween step, so its
// duration counts from the frame it was made in.
TEST_F(TweenTest, TweenMadeDuringTheFrameRunsFromThatFrame) {
  // Outside the tween's range of 0 to 1, so it shows that no value has been delivered yet.
  float value = -1;
  tw::DelayedCall(0, [&] {
    tw::Float(0, 1, 0.5f, [&value](float v) { value = v; }).SetEase(Ease::Linear);
  });
  Step();  // the delayed call fires; the float it made waits for the next update
  EXPECT_EQ(value, -1);
  // 15 of the 30 frames that 0.5 s takes; a start one frame late would give 14/30, about 0.467,
  // and fail.
  Step(15);
  EXPECT_NEAR(value, 0.5f, 1e-4f);
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
  // Relies on the Ease values running without gaps from Linear to InOutBounce; a curve placed
  // outside that range would not be covered.
  for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
    Ease ease = static_cast<Ease>(e);
    EXPECT_NEAR(Evaluate(ease, 0), 0, 1e-5f) << e;
    EXPECT_NEAR(Evaluate(ease, 1), 1, 1e-5f) << e;
    EXPECT_NEAR(Evaluate(ease, -1), 0, 1e-5f) << "clamped below, " << e;
    EXPECT_NEAR(Evaluate(ease, 2), 1, 1e-5f) << "clamped above, " << e;
  }
  EXPECT_NEAR(Evaluate(Ease::InOutSine, 0.5f), 0.5f, 1e-6f);
  EXPECT_NEAR(Evaluate(Ease::InSine, 0.5f), 1 - std::cos(3.14159265f / 4), 1e-6f);
  EXPECT_NEAR(Evaluate(Ease::OutSine, 0.5f), std::sin(3.14159265f / 4), 1e-6f);
}

}  // namespace
