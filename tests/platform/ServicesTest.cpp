// Haptics and publisher reports as headless runs and `--reports` record them.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "platform/core/Haptics.h"
#include "platform/core/Particles.h"
#include "platform/core/Publisher.h"
#include "support/SceneFixture.h"

// Drives the engine's haptics, publishers and particle effects and checks what each leaves behind:
// recorded events, lines in a file, logged warnings or play state. Calls through the fixture's
// engine land in one event list in call order, so the first test reads them by index. The file
// tests build a publisher of their own on a chosen path instead, and the effect test moves time
// forward with StepSeconds.
class ServicesTest : public SceneFixture {};

TEST_F(ServicesTest, HapticsAndReportsAreRecordedAsEvents) {
  eng().haptics().Impact(engine::HapticStrength::Light);
  eng().haptics().Impact(engine::HapticStrength::Heavy);
  eng().publisher()->LevelStart(3);
  eng().publisher()->LevelFinish(true, 0);
  const auto& ev = eng().events.events();
  // Fatal on a mismatch, since the indexing below would run past the end of a shorter list.
  ASSERT_EQ(ev.size(), 4u);
  EXPECT_EQ(ev[0].type, "haptic");
  EXPECT_EQ(std::get<std::string>(*ev[0].Get("strength")), "light");
  EXPECT_EQ(std::get<std::string>(*ev[1].Get("strength")), "heavy");
  EXPECT_EQ(ev[2].type, "level-start-report");
  EXPECT_EQ(std::get<int>(*ev[2].Get("level")), 3);
  EXPECT_EQ(ev[3].type, "level-finish-report");
  EXPECT_EQ(std::get<bool>(*ev[3].Get("win")), true);
}

TEST_F(ServicesTest, FilePublisherAppendsOneJsonLinePerReport) {
  std::string path = ::testing::TempDir() + "reports-" + std::to_string(::getpid()) + ".jsonl";
  std::remove(path.c_str());
  {
    // The unnamed stream closes at the end of this statement, so the seeded line is on disk before
    // the publisher starts.
    std::ofstream(path) << "{\"report\":\"earlier\"}\n";
  }
  engine::FilePublisher pub(path);
  pub.LevelStart(1);
  pub.LevelFinish(true, 0);
  pub.LevelFinish(false, 2.5f);
  // The publisher is still alive here, so each report must reach the file during its own call, not
  // at destruction.
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(),
            "{\"report\":\"earlier\"}\n"
            "{\"report\":\"level-start\",\"level\":1}\n"
            "{\"report\":\"level-finish\",\"win\":true,\"score\":0}\n"
            "{\"report\":\"level-finish\",\"win\":false,\"score\":2.5}\n");
  std::remove(path.c_str());
}

TEST_F(ServicesTest, UnwritableReportFileWarnsAndGoesOn) {
  engine::FilePublisher pub("/nonexistent-dir/reports.jsonl");
  pub.LevelStart(1);
  pub.LevelFinish(false, 0);
  // Two reports give two warnings: a first failure neither silences nor stops the second.
  EXPECT_EQ(game().LogCount("cannot write the level report to /nonexistent-dir/reports.jsonl (No such file or directory)"), 2);
}

TEST_F(ServicesTest, EffectPlaysForItsDurationUnlessLooping) {
  auto* once = Make("Stun")->AddComponent<engine::ParticleEffect>();
  once->duration = 0.5f;
  auto* looping = Make("Hand")->AddComponent<engine::ParticleEffect>();
  looping->loop = true;
  once->Play();
  looping->Play();
  StepSeconds(0.25f);
  once->Play();  // already playing: carries on
  EXPECT_NEAR(once->elapsed(), 0.25f, 1e-4f);
  // Total 0.55 s, past the 0.5 s duration. Had the second Play restarted the effect, it would
  // stand at 0.3 s and still be playing.
  StepSeconds(0.3f);
  EXPECT_FALSE(once->isPlaying());
  EXPECT_TRUE(looping->isPlaying());
  looping->Stop();
  EXPECT_FALSE(looping->isPlaying());
}
