// The scene scale's control from frame intervals.
#include <gtest/gtest.h>

#include "render/DynamicResolution.h"

using render::DynamicResolution;

namespace {
void Feed(DynamicResolution& d, int frames, float ms) {
  for (int i = 0; i < frames; ++i) d.AddFrame(ms);
}
}  // namespace

TEST(DynamicResolution, FollowsTheFrameTime) {
  struct Case {
    const char* what;
    float slowMs;      // a stretch of frames at this interval...
    int slowFrames;
    float thenMs;      // ...then these
    int thenFrames;
    float low, high;   // where the scale ends, inclusive
  } cases[] = {
      {"on time stays full", 16.7f, 600, 16.7f, 0, 1.0f, 1.0f},
      {"one late frame is jitter", 40.0f, 1, 16.7f, 60, 1.0f, 1.0f},
      {"late frames shrink it", 30.0f, 12, 30.0f, 0, 0.85f, 0.85f},
      {"never below half", 50.0f, 1200, 50.0f, 0, 0.5f, 0.5f},
      {"pauses are not load", 2000.0f, 50, 16.7f, 0, 1.0f, 1.0f},
      // Grown back a step at a time after frames on time, short of the scale that was
      // too slow until that one may be tried again.
      {"grows back below what was too slow", 30.0f, 24, 16.7f, 500, 0.75f, 0.95f},
      {"tries full again after a while", 30.0f, 24, 16.7f, 2000, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DynamicResolution d;
    Feed(d, c.slowFrames, c.slowMs);
    Feed(d, c.thenFrames, c.thenMs);
    EXPECT_GE(d.scale(), c.low - 1e-4f);
    EXPECT_LE(d.scale(), c.high + 1e-4f);
  }
}

TEST(DynamicResolution, ResetGoesBackToFull) {
  DynamicResolution d;
  Feed(d, 100, 40);
  ASSERT_LT(d.scale(), 1.0f);
  d.Reset();
  EXPECT_EQ(d.scale(), 1.0f);
}
