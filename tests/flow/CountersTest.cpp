// The level manager's counters, the haptics gate, the reports and the end of a level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "flow/LevelManager.h"
#include "flow/StoredSettings.h"
#include "flow/Vibrations.h"
#include "platform/core/Publisher.h"
#include "platform/settings/Settings.h"
#include "support/SceneFixture.h"
#include "ui/CanvasRig.h"

namespace {

namespace keys = StoredSettings;

// Opens a second Settings object on the file, so the result is what has been saved, not what the
// running game holds in memory.
int StoredOnDisk(const std::string& path, const keys::Key& key) {
  engine::Settings s;
  s.Open(path, nullptr);
  return keys::Read(s, key);
}

// Deletes any file left by an earlier run, so a test starts from an empty store. The result of the
// removal is ignored because the file may not exist.
std::string TempStore(const char* name) {
  std::string p = ::testing::TempDir() + "counters_" + name + ".json";
  std::remove(p.c_str());
  return p;
}

// Counts the recorded haptic events of one strength. Events without a strength are skipped, but
// one whose strength is not a string makes std::get throw.
int HapticsOf(TestGame& g, const char* strength) {
  int n = 0;
  for (const engine::Event& e : g.eng().events.events())
    if (e.type == "haptic")
      if (const engine::EventValue* v = e.Get("strength"))
        if (std::get<std::string>(*v) == strength) ++n;
  return n;
}

}  // namespace

TEST(Counters, LevelStartReportsLevelOneAndOpensTheHapticsGate) {
  TestGame g;
  // The gate is reached through static calls, not through g. Closing it first means the last check
  // passes only if the level start opened it.
  Vibrations::SetVibrationStatus(false);
  BuildCanvasRig(g);
  g.Step(1);
  // This has to be an ASSERT: without a report the pointer below stays null and would be
  // dereferenced.
  ASSERT_EQ(g.EventCount("level-start-report"), 1);
  const engine::Event* report = nullptr;
  for (const engine::Event& e : g.eng().events.events())
    if (e.type == "level-start-report") report = &e;
  EXPECT_EQ(std::get<int>(*report->Get("level")), 1);
  EXPECT_TRUE(Vibrations::CanVibrate());
}

TEST(Counters, LevelStartWithoutPublisherSkipsTheReport) {
  TestGame g;
  // The publisher is removed before the first frame, so it is already gone when the level starts.
  g.eng().SetPublisher(nullptr);
  CanvasRig rig = BuildCanvasRig(g);
  g.Step(1);
  rig.levelManager->LevelWin();
  // Three seconds outlast the two-second wait for the win screen, so the whole win sequence runs
  // without a publisher.
  g.StepSeconds(3);
  EXPECT_EQ(g.EventCount("level-start-report"), 0);
  EXPECT_EQ(g.EventCount("level-finish-report"), 0);
  EXPECT_EQ(rig.canvas->ScreenName(), "win");
}

// With giftMinCountToCollect 20, the bar settles on min(items / 20, 1).
TEST(Counters, ProgressBarShowsPickedItemsAndNeverOverfills) {
  struct Case { int items; float fill; };
  // With 20 needed, 5 items give 5 / 20 = 0.25 and 19 give 0.95, while 27 would give 1.35 and is
  // held at 1.
  for (Case c : {Case{5, 0.25f}, Case{19, 0.95f}, Case{20, 1.0f}, Case{27, 1.0f}}) {
    SCOPED_TRACE(std::to_string(c.items) + " items");
    TestGame g;
    CanvasRig rig = BuildCanvasRig(g);
    g.Step(1);
    // The peak is sampled after every frame, because an overshoot that settles back to 1 would not
    // show in the final value.
    float highest = 0;
    for (int i = 0; i < c.items; ++i) {
      rig.levelManager->ProgressLineManager()->GiftCollected(1);  // a gift or a bomb
      g.Step(1);
      highest = std::max(highest, rig.inGame->ProgressFill());
    }
    // 360 frames are six seconds at 60 frames per second, time for the bar to come to rest before
    // the exact comparison.
    for (int f = 0; f < 6 * 60; ++f) {
      g.Step(1);
      highest = std::max(highest, rig.inGame->ProgressFill());
    }
    EXPECT_NEAR(rig.inGame->ProgressFill(), c.fill, 1e-5f);
    EXPECT_LE(highest, 1.0f);
  }
}

TEST(Counters, VibrationButtonFlipsTheStoredSettingAndTheGate) {
  struct Case { const char* what; int stored; int afterPress; bool on; };
  // Stored 0 means on and any other value means off. A press on a stored 7 therefore writes 0,
  // rather than 8 or an inverted bit pattern.
  const Case cases[] = {
      {"on turns off", 0, 1, false},
      {"off turns on", 1, 0, true},
      {"a stored 7 counts as off and turns on", 7, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string store = TempStore("vibration");
    TestGame g(store);
    // Written before the canvas is built and the first frame runs, so the icon starts from this
    // value.
    keys::Write(g.eng().settings, keys::kVibration, c.stored);
    CanvasRig rig = BuildCanvasRig(g);
    g.Step(1);
    EXPECT_EQ(rig.inGame->VibrationIconOn(), c.stored == 0);
    ASSERT_TRUE(g.Click("vibrationButton"));
    g.Step(1);
    EXPECT_EQ(keys::Read(g.eng().settings, keys::kVibration), c.afterPress);
    EXPECT_EQ(StoredOnDisk(store, keys::kVibration), c.afterPress);  // saved at once
    EXPECT_EQ(rig.inGame->VibrationIconOn(), c.on);
    // The two flags must differ: the cantVibrate object is active exactly when vibration is off.
    EXPECT_NE(rig.cantVibrate->gameObject().activeSelf(), c.on);
    EXPECT_EQ(Vibrations::CanVibrate(), c.on);
  }
}

TEST(Counters, HapticsOnlyWhileVibrationIsOn) {
  TestGame g;
  // Set explicitly because the gate is static and may still hold what an earlier test left there.
  Vibrations::SetVibrationStatus(false);
  Vibrations::LightVibration();
  Vibrations::MediumVibration();
  Vibrations::HeavyVibration();
  EXPECT_EQ(g.EventCount("haptic"), 0);
  Vibrations::SetVibrationStatus(true);
  Vibrations::LightVibration();
  Vibrations::MediumVibration();
  Vibrations::HeavyVibration();
  EXPECT_EQ(HapticsOf(g, "light"), 1);
  EXPECT_EQ(HapticsOf(g, "medium"), 1);
  EXPECT_EQ(HapticsOf(g, "heavy"), 1);
}

TEST(Counters, HeartAtTheCounterIsStoredAndSavedAtOnce) {
  const std::string store = TempStore("hearts");
  TestGame g(store);
  keys::Write(g.eng().settings, keys::kHearts, 4);
  CanvasRig rig = BuildCanvasRig(g);
  g.Step(1);
  EXPECT_EQ(rig.inGame->HeartsText(), "4");
  rig.canvas->HeartReachCounter();
  EXPECT_EQ(keys::Read(g.eng().settings, keys::kHearts), 5);
  EXPECT_EQ(StoredOnDisk(store, keys::kHearts), 5);
  EXPECT_EQ(g.EventCount("heart-counted"), 1);
  // The store is checked before any further frame runs, the number on screen only after 0.3 s.
  g.StepSeconds(0.3f);
  EXPECT_EQ(rig.inGame->HeartsText(), "5");
}

// The win writes "LastLevel" + 1 without saving, and shows the win screen 2 s of real
// time later with the heart total read then.
TEST(Counters, WinShowsTheStoredHeartTotalTwoSecondsLaterEvenWhenPaused) {
  const std::string store = TempStore("win");
  TestGame g(store);
  keys::Write(g.eng().settings, keys::kLastLevel, 1);
  keys::Write(g.eng().settings, keys::kHearts, 10);
  // Puts level 1 on disk, so that after the win memory holds 2 and the file still 1, which shows
  // the increment was not saved.
  g.eng().settings.Save();
  CanvasRig rig = BuildCanvasRig(g);
  g.Step(1);
  rig.levelManager->LevelWin();
  EXPECT_EQ(keys::Read(g.eng().settings, keys::kLastLevel), 2);
  // Checked before the hearts land, because a counted heart is saved at once and could carry the
  // new level number to disk with it.
  EXPECT_EQ(StoredOnDisk(store, keys::kLastLevel), 1);
  EXPECT_EQ(g.EventCount("level-finish-report"), 1);
  g.eng().time.timeScale = 0;
  // 60 + 59 frames leave the in-game screen up and the 120th brings the win screen, two seconds at
  // 60 frames per second. Time scale 0 shows that the wait ignores game time. The total is 10 + 2
  // = 12, so it is read at the end of the wait, not at the win.
  g.Step(60);
  rig.canvas->HeartReachCounter();  // a heart lands during the wait
  rig.canvas->HeartReachCounter();
  g.Step(59);
  EXPECT_EQ(rig.canvas->ScreenName(), "in-game");
  g.Step(1);
  EXPECT_EQ(rig.canvas->ScreenName(), "win");
  EXPECT_EQ(rig.earnedHearts->text, "12");
}

// The wait is 60 frames of real time: after 59 the in-game screen is still up, and the next frame
// swaps it for the lose screen.
TEST(Counters, LossShowsTheLoseScreenOneSecondLaterEvenWhenPaused) {
  TestGame g;
  CanvasRig rig = BuildCanvasRig(g);
  g.Step(1);
  rig.levelManager->LevelLost();
  EXPECT_EQ(g.EventCount("level-finish-report"), 1);
  g.eng().time.timeScale = 0;
  g.Step(59);
  EXPECT_EQ(rig.canvas->ScreenName(), "in-game");
  g.Step(1);
  EXPECT_EQ(rig.canvas->ScreenName(), "lose");
  EXPECT_FALSE(rig.inGameRoot->activeSelf());
  EXPECT_TRUE(rig.background->gameObject().activeSelf());
}
