// The interface root, the in-game screen's counters and the end screens.
#include <gtest/gtest.h>

#include <string>

#include "flow/GlobalManager.h"
#include "flow/StoredSettings.h"
#include "platform/tween/Tween.h"
#include "support/SceneFixture.h"
#include "ui/CanvasRig.h"

namespace {

namespace keys = StoredSettings;

class Screens : public SceneFixture {
 protected:
  CanvasRig rig_;
  void BuildAndStart() {
    rig_ = BuildCanvasRig(game());
    Step(1);
  }
  float HeartScale() const { return rig_.heartsText->transform().localScale().x; }
};

}  // namespace

// Empty store: bar 0 at once, counter 0 without a punch, vibration-on icon.
TEST_F(Screens, LevelStartFromAnEmptyStore) {
  rig_ = BuildCanvasRig(game());
  rig_.bar->fillAmount = 0.5f;  // an animation to 0 would take time; the start sets it
  rig_.heartsText->text = "?";
  Step(1);
  EXPECT_EQ(rig_.inGame->ProgressFill(), 0.0f);
  EXPECT_EQ(rig_.inGame->HeartsText(), "0");
  EXPECT_EQ(rig_.inGame->LevelText(), "Level 1");
  EXPECT_TRUE(rig_.canVibrate->gameObject().activeSelf());
  EXPECT_FALSE(rig_.cantVibrate->gameObject().activeSelf());
  for (int f = 0; f < 20; ++f) {
    Step(1);
    ASSERT_EQ(HeartScale(), 1.0f) << "no punch at start";
  }
  EXPECT_EQ(rig_.canvas->ScreenName(), "in-game");
  EXPECT_EQ(CanvasMain::Instance, rig_.canvas);
}

// A second call cuts the running fill where it stands and goes on from there.
TEST_F(Screens, SecondFillCutsTheFirstWhereItStands) {
  BuildAndStart();
  rig_.inGame->SetProgressLine(0.05f);
  Step(6);
  const float cut = rig_.inGame->ProgressFill();
  ASSERT_GT(cut, 0.0f);
  ASSERT_LT(cut, 0.05f);
  rig_.inGame->SetProgressLine(0.1f);
  Step(1);
  EXPECT_GE(rig_.inGame->ProgressFill(), cut);
  // At 0.2 fill units a second from the cut.
  const int frames = static_cast<int>((0.1f - cut) / 0.2f * 60.0f);
  Step(frames - 2);
  EXPECT_LT(rig_.inGame->ProgressFill(), 0.1f);
  Step(3);
  EXPECT_FLOAT_EQ(rig_.inGame->ProgressFill(), 0.1f);

  // Replaced late in a long fill by a near target, the bar ends at the new one: the
  // old fill, cut, cannot finish after it and pull the bar back.
  rig_.inGame->SetProgressLine(0.6f);
  Step(120);
  const float late = rig_.inGame->ProgressFill();
  ASSERT_GT(late, 0.5f);
  ASSERT_LT(late, 0.6f);
  rig_.inGame->SetProgressLine(late + 0.01f);
  Step(120);
  EXPECT_FLOAT_EQ(rig_.inGame->ProgressFill(), late + 0.01f);
}

TEST_F(Screens, BarAndPunchStandStillAtTimeScaleZero) {
  BuildAndStart();
  rig_.inGame->SetProgressLine(0.5f);
  rig_.inGame->SetHeartsCount(true, 3);
  Step(3);
  const float fill = rig_.inGame->ProgressFill();
  const float scale = HeartScale();
  eng().time.timeScale = 0;
  Step(60);
  EXPECT_EQ(rig_.inGame->ProgressFill(), fill);
  EXPECT_EQ(HeartScale(), scale);
  EXPECT_EQ(rig_.inGame->HeartsText(), "0");
}

// The number changes at the peak of the punch, 0.1 s after the call; 0.2 s in all.
TEST_F(Screens, AnimatedHeartCountTiming) {
  BuildAndStart();
  rig_.inGame->SetHeartsCount(true, 7);
  Step(5);
  EXPECT_EQ(rig_.inGame->HeartsText(), "0");
  EXPECT_GT(HeartScale(), 1.0f);
  Step(1);
  EXPECT_EQ(rig_.inGame->HeartsText(), "7");
  EXPECT_NEAR(HeartScale(), 1.3f, 1e-4f);
  Step(5);
  EXPECT_GT(HeartScale(), 1.0f);
  Step(1);
  EXPECT_NEAR(HeartScale(), 1.0f, 1e-4f);
  EXPECT_EQ(rig_.inGame->HeartsText(), "7");
}

TEST_F(Screens, TwoHeartsCloseTogetherShowOnlyTheSecondTotal) {
  BuildAndStart();
  rig_.inGame->SetHeartsCount(true, 1);
  Step(3);  // 0.05 s
  rig_.inGame->SetHeartsCount(true, 2);
  for (int f = 0; f < 30; ++f) {
    Step(1);
    ASSERT_NE(rig_.inGame->HeartsText(), "1") << "frame " << f;
  }
  EXPECT_EQ(rig_.inGame->HeartsText(), "2");
  EXPECT_NEAR(HeartScale(), 1.0f, 1e-4f);
}

TEST_F(Screens, WinScreenShowsTheNumberAndNothingElse) {
  BuildAndStart();
  rig_.canvas->ShowWinUI(12);
  EXPECT_EQ(rig_.earnedHearts->text, "12");
  EXPECT_TRUE(rig_.winRoot->activeSelf());
  EXPECT_FALSE(rig_.loseRoot->activeSelf());
  EXPECT_FALSE(rig_.inGameRoot->activeSelf());
  EXPECT_TRUE(rig_.background->gameObject().activeSelf());
  EXPECT_EQ(rig_.canvas->ScreenName(), "win");
  EXPECT_EQ(game().EventCount("screen"), 2);  // in-game at start, then win
}

// Each button calls its level-manager operation once. Restart kills every tween
// before the reload; the next-level button does not.
TEST(ScreenButtons, EachPressCallsItsOperationOnce) {
  for (const char* button : {"vibrationButton", "nextLevelButton", "restartLevelButton"}) {
    SCOPED_TRACE(button);
    TestGame g;
    SetFakeBuild(g, 4);
    keys::Write(g.eng().settings, keys::kLastLevel, 1);
    ASSERT_TRUE(g.eng().LoadSceneNow(0));
    g.Step(1);
    ASSERT_EQ(g.eng().activeSceneIndex(), 2);
    CanvasRig rig = BuildCanvasRig(g);
    g.Step(1);
    const std::string b = button;
    // A button is pressed where the player sees it (found by its object name).
    if (b == "nextLevelButton") rig.canvas->ShowWinUI(0);
    if (b == "restartLevelButton") rig.canvas->ShowLoseUI();
    int fired = 0;
    engine::tw::DelayedCall(0.5f, [&fired] { ++fired; });
    const auto before = g.eng().settings.values();
    const int loads = g.EventCount("scene-load");

    ASSERT_TRUE(g.Click(button));
    g.Step(1);
    if (b == "vibrationButton") {
      EXPECT_EQ(keys::Read(g.eng().settings, keys::kVibration), 1);
      EXPECT_EQ(g.EventCount("scene-load"), loads);
    } else if (b == "nextLevelButton") {
      EXPECT_EQ(keys::Read(g.eng().settings, keys::kLastLevel), 2);
      EXPECT_EQ(g.eng().activeSceneIndex(), 3);
      EXPECT_EQ(g.EventCount("scene-load"), loads + 1);
    } else {
      EXPECT_EQ(g.eng().settings.values(), before);
      EXPECT_EQ(g.eng().activeSceneIndex(), 2);
      EXPECT_EQ(g.EventCount("scene-load"), loads + 1);
    }
    g.StepSeconds(1);
    EXPECT_EQ(fired, b == "restartLevelButton" ? 0 : 1);
  }
}

TEST(ScreenButtons, SecondRootDestroysItselfAndWiresNothing) {
  TestGame g;
  CanvasRig first = BuildCanvasRig(g);
  BuildCanvasRig(g, {.levelManager = false});
  g.Step(1);
  EXPECT_EQ(CanvasMain::Instance, first.canvas);
  std::vector<CanvasMain*> roots;
  g.eng().FindObjectsOfType(roots);
  EXPECT_EQ(roots.size(), 1u);
  // The surviving screens were wired once: one press, one flip.
  ASSERT_TRUE(g.Click("vibrationButton"));
  g.Step(1);
  EXPECT_EQ(StoredSettings::Read(g.eng().settings, StoredSettings::kVibration), 1);
}
