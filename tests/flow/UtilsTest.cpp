// The shared motion clocks, the module lookup and the sequence replacement.
#include <gtest/gtest.h>

#include "flow/Utils.h"
#include "support/SceneFixture.h"
#include "ui/InGameUI.h"

// Steps frames of known length and checks the clocks, lookups and sequences against worked-out
// values. The clocks are static and outlive both scenes and tests, so SetUp and the last test zero
// them through UtilsTestAccess before anything runs.
struct UtilsTestAccess {
  static void SetClocks(float santa, float first, float second) {
    Utils::Utils::_motionTimeForSantaFloor = santa;
    Utils::Utils::_motionTimeForChildFirstFloor = first;
    Utils::Utils::_motionTimeForChildSecondFloor = second;
  }
  static float Ranges(Utils::Utils& u, float a, float b, float c, float d) {
    return u.GetValueBetweenRanges(a, b, c, d);
  }
};

namespace {

using U = Utils::Utils;

class MotionClocks : public SceneFixture {
 protected:
  void SetUp() override {
    UtilsTestAccess::SetClocks(0, 0, 0);
    auto b = Build();
    utils_ = Make("Utils")->AddComponent<U>();
  }
  U* utils_ = nullptr;
};

}  // namespace

// The wrap sets the clock to 0 and drops the overshoot.
TEST_F(MotionClocks, WrapToZeroDropsTheOvershoot) {
  // Quarters are exact in binary, so the fourth step reaches exactly 1 and shows that 1 itself
  // already wraps.
  const float expected[] = {0.25f, 0.5f, 0.75f, 0.0f, 0.25f};
  for (float e : expected) {
    Step(1, 0.25f);
    EXPECT_FLOAT_EQ(U::MotionTimeForSantaFloor(), e);
    EXPECT_FLOAT_EQ(U::MotionTimeForChildFirstFloor(), e);
    EXPECT_FLOAT_EQ(U::MotionTimeForChildSecondFloor(), e);
  }
  UtilsTestAccess::SetClocks(0.2f, 0.2f, 0.2f);
  // 0.2 + 1.3 = 1.5, so a wrap that kept the remainder would leave 0.5.
  Step(1, 1.3f);
  EXPECT_EQ(U::MotionTimeForSantaFloor(), 0.0f);  // not 0.5
}

TEST_F(MotionClocks, EachClockHasItsOwnRate) {
  // One 0.1 second frame gives 0.1 * 2 = 0.2 for the first clock, nothing for the second, and 0.1
  // for the third, whose rate is untouched.
  utils_->motionTimeMultiplayerForSantaFloor = 2;
  utils_->motionTimeMultiplayerForChildFirstFloor = 0;
  Step(1, 0.1f);
  EXPECT_FLOAT_EQ(U::MotionTimeForSantaFloor(), 0.2f);
  EXPECT_EQ(U::MotionTimeForChildFirstFloor(), 0.0f);
  EXPECT_FLOAT_EQ(U::MotionTimeForChildSecondFloor(), 0.1f);
}

TEST_F(MotionClocks, StandStillAtTimeScaleZeroAndSlowWithIt) {
  // Six default frames bring the clocks to about 0.1, so standing still can be told apart from
  // being reset to 0.
  Step(6);
  const float at = U::MotionTimeForSantaFloor();
  eng().time.timeScale = 0;
  Step(30);
  EXPECT_EQ(U::MotionTimeForSantaFloor(), at);
  EXPECT_EQ(U::MotionTimeForChildFirstFloor(), at);
  EXPECT_EQ(U::MotionTimeForChildSecondFloor(), at);
  eng().time.timeScale = 0.5f;
  // Half speed turns the 0.2 second frame into 0.1 of clock time.
  Step(1, 0.2f);
  EXPECT_FLOAT_EQ(U::MotionTimeForSantaFloor(), at + 0.1f);
}

TEST_F(MotionClocks, LookupLogsOncePerCallForAbsentOrInactiveModules) {
  const std::string line = "NOT FOUND MODULE UI.InGameUI ON SCENE";
  // The pointer's type tells FindT what to look for, so both ways of calling it are covered.
  UI::InGameUI* field = nullptr;
  EXPECT_EQ(U::FindT(field), nullptr);
  EXPECT_EQ(U::FindT<UI::InGameUI>(), nullptr);
  EXPECT_EQ(game().LogCount(line), 2);

  engine::GameObject* screen = nullptr;
  {
    auto b = Build();
    screen = Make("Screen");
    screen->AddComponent<UI::InGameUI>();
    screen->SetActive(false);
  }
  // The module now exists but its object is inactive, which counts as absent and logs a third
  // line.
  EXPECT_EQ(U::FindT<UI::InGameUI>(), nullptr);
  EXPECT_EQ(game().LogCount(line), 3);
  screen->SetActive(true);
  EXPECT_EQ(U::FindT<UI::InGameUI>(), screen->GetComponent<UI::InGameUI>());
  EXPECT_EQ(game().LogCount(line), 3);
}

TEST_F(MotionClocks, ValueBetweenRangesNeverFallsInTheGap) {
  int low = 0, high = 0;
  for (int i = 0; i < 2000; ++i) {
    float v = UtilsTestAccess::Ranges(*utils_, -3, -1, 1, 3);
    ASSERT_TRUE((v >= -3 && v <= -1) || (v >= 1 && v <= 3)) << v;
    (v < 0 ? low : high)++;
  }
  // Both ranges are 2 wide, so an even choice gives about 1000 draws each; 800 leaves ample room
  // for chance.
  EXPECT_GT(low, 800);
  EXPECT_GT(high, 800);
}

TEST_F(MotionClocks, PrepareSequenceKillsTheOldOneWithoutItsCallbacks) {
  int calls = 0;
  engine::Sequence s = U::PrepareSequence(engine::Sequence());
  ASSERT_TRUE(s.IsActive());
  s.AppendInterval(0.1f).AppendCallback([&calls] { ++calls; });
  // Three frames are 0.05 seconds, so the 0.1 second interval is still running when the sequence
  // is replaced.
  Step(3);
  // Keeps a handle to the first sequence, because s is about to be overwritten.
  engine::Sequence old = s;
  s = U::PrepareSequence(s);
  EXPECT_FALSE(old.IsActive());
  EXPECT_TRUE(s.IsActive());
  EXPECT_FALSE(s == old);
  Step(30);
  EXPECT_EQ(calls, 0);
  U::PrepareSequence(old);  // already dead: nothing happens
}

// The clocks are the program's, not a scene's: the next level's Utils goes on from the
// phases the previous level left.
TEST(MotionClocksAcrossScenes, ANewLevelGoesOnFromThePhasesTheLastOneLeft) {
  TestGame g;
  const char* level = R"({"objects": [{"name": "Utils", "components": [{"type": "Utils.Utils"}]}]})";
  UtilsTestAccess::SetClocks(0, 0, 0);
  ASSERT_EQ(g.LoadSceneText(level, 1), "");
  g.Step(15);
  const float left = U::MotionTimeForSantaFloor();
  ASSERT_NEAR(left, 0.25f, 1e-4f);
  ASSERT_EQ(g.LoadSceneText(level, 2), "");
  // Compared before any frame has run, so the load alone must leave the clocks as they were.
  EXPECT_EQ(U::MotionTimeForSantaFloor(), left);
  EXPECT_EQ(U::MotionTimeForChildFirstFloor(), left);
  EXPECT_EQ(U::MotionTimeForChildSecondFloor(), left);
  g.Step(15);
  EXPECT_NEAR(U::MotionTimeForSantaFloor(), 0.5f, 1e-4f);
}
