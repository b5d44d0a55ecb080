// Level order, the wrap count and what survives closing the app at each moment.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "flow/GlobalManager.h"
#include "flow/HeartManager.h"
#include "flow/LevelNumberManager.h"
#include "flow/StoredSettings.h"
#include "support/SceneFixture.h"
#include "ui/CanvasRig.h"

namespace {

using engine::Eng;
namespace keys = StoredSettings;

// Three levels after the bootstrap.
constexpr int kScenes = 4;

void Boot(TestGame& g) {
  SetFakeBuild(g, kScenes);
  ASSERT_TRUE(g.eng().LoadSceneNow(0));
  g.Step(1);  // the bootstrap's load request happens at the end of the frame
}

// What the level manager shows at level start.
std::string ShownLevelName(const CanvasRig& rig) {
  Modules::LevelNumberManager().SetLevelName();
  return rig.inGame->LevelText();
}

// The win (unsaved increment) and then the win screen's next-level button.
void WinAndPressNext(TestGame& g) {
  Modules::LevelNumberManager().LevelComplete();
  GlobalManager::Instance->LevelComplete();
  g.Step(1);
}

std::string TempStore(const char* name) {
  std::string p = ::testing::TempDir() + "flow_" + name + ".json";
  std::remove(p.c_str());
  return p;
}

}  // namespace

TEST(LevelSequence, ThreeLevelsShowOneTwoThreeFourThenTwoThreeFour) {
  TestGame g;
  CanvasRig rig = BuildCanvasRig(g, {.levelManager = false, .persistent = true});
  Boot(g);
  struct Expect { int scene; const char* shown; int loops; };
  const Expect walk[] = {
      {1, "Level 1", 0}, {2, "Level 2", 0}, {3, "Level 3", 0},  // first pass
      {1, "Level 4", 1}, {2, "Level 2", 1}, {3, "Level 3", 1},  // second pass
      {1, "Level 4", 2}, {2, "Level 2", 2},
  };
  for (size_t i = 0; i < std::size(walk); ++i) {
    SCOPED_TRACE("level visit " + std::to_string(i));
    if (i > 0) WinAndPressNext(g);
    EXPECT_EQ(g.eng().activeSceneIndex(), walk[i].scene);
    EXPECT_EQ(ShownLevelName(rig), walk[i].shown);
    EXPECT_EQ(keys::Read(g.eng().settings, keys::kLevelLoop), walk[i].loops);
  }
}

TEST(LevelSequence, StartUpPicksTheLevelAfterTheStoredOne) {
  struct Case { const char* what; int lastLevel; int loops; int scene; int loopsAfter; };
  const Case cases[] = {
      {"empty store: level 1", 0, 0, 1, 0},
      {"closed in the middle of level 2", 1, 0, 2, 0},
      {"closed in the middle of level 3", 2, 0, 3, 0},
      {"last level won: wrap and count", 3, 0, 1, 1},
      {"beyond the last level: wrap and count", 9, 4, 1, 5},
      {"negative progress counts as none won", -2, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestGame g;
    if (c.lastLevel != 0) keys::Write(g.eng().settings, keys::kLastLevel, c.lastLevel);
    if (c.loops != 0) keys::Write(g.eng().settings, keys::kLevelLoop, c.loops);
    Boot(g);
    EXPECT_EQ(g.eng().activeSceneIndex(), c.scene);
    EXPECT_EQ(keys::Read(g.eng().settings, keys::kLevelLoop), c.loopsAfter);
    EXPECT_EQ(keys::Read(g.eng().settings, keys::kLastLevel), c.lastLevel);
  }
}

// Closing at a win screen: the only write of that win is the unsaved "LastLevel" + 1;
// whether the store kept it decides the next start.
TEST(LevelSequence, ClosingAtTheWinScreen) {
  struct Case { const char* what; int lastLevel; int loops; int playing; bool kept; int scene; int loopsAfter; };
  const Case cases[] = {
      {"first pass, level 2 won, kept: level 3 next", 1, 0, 2, true, 3, 0},
      {"first pass, level 2 won, dropped: level 2 again", 1, 0, 2, false, 2, 0},
      {"first pass, last level won, kept: wrap", 2, 0, 3, true, 1, 1},
      // Booting with "LastLevel" = L is how a later pass reaches level 1 (one loop).
      {"later pass, level 1 won, kept: wraps again", 3, 0, 1, true, 1, 2},
      {"later pass, level 1 won, dropped: level 1 again (still L, so it wraps too)", 3, 0, 1, false, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string store = TempStore("close_at_win");
    {
      TestGame g(store);
      keys::Write(g.eng().settings, keys::kLastLevel, c.lastLevel);
      keys::Write(g.eng().settings, keys::kLevelLoop, c.loops);
      g.eng().settings.Save();
      Boot(g);
      ASSERT_EQ(g.eng().activeSceneIndex(), c.playing);
      Modules::LevelNumberManager().LevelComplete();  // the win; the button is never pressed
      if (c.kept) g.eng().settings.Save();            // the store wrote it on its own
    }
    TestGame again(store);
    Boot(again);
    EXPECT_EQ(again.eng().activeSceneIndex(), c.scene);
    EXPECT_EQ(keys::Read(again.eng().settings, keys::kLevelLoop), c.loopsAfter);
  }
}

TEST(LevelSequence, WrapCountIsSavedAtOnce) {
  const std::string store = TempStore("wrap_saved");
  TestGame g(store);
  keys::Write(g.eng().settings, keys::kLastLevel, 2);
  Boot(g);
  ASSERT_EQ(g.eng().activeSceneIndex(), 3);
  WinAndPressNext(g);
  ASSERT_EQ(g.eng().activeSceneIndex(), 1);
  engine::Settings onDisk;
  onDisk.Open(store, nullptr);
  EXPECT_EQ(keys::Read(onDisk, keys::kLevelLoop), 1);
  EXPECT_EQ(keys::Read(onDisk, keys::kLastLevel), 3);
}

TEST(LevelSequence, RestartReloadsTheLevelAndChangesNothingStored) {
  TestGame g;
  keys::Write(g.eng().settings, keys::kLastLevel, 1);
  keys::Write(g.eng().settings, keys::kHearts, 6);
  Boot(g);
  ASSERT_EQ(g.eng().activeSceneIndex(), 2);
  const auto before = g.eng().settings.values();
  const int loads = g.EventCount("scene-load");
  GlobalManager::Instance->LevelFail();
  g.Step(1);
  EXPECT_EQ(g.eng().activeSceneIndex(), 2);
  EXPECT_EQ(g.EventCount("scene-load"), loads + 1);
  EXPECT_EQ(g.eng().settings.values(), before);
}

TEST(LevelSequence, BootstrapManagerSurvivesAndSetsTheFrameRate) {
  TestGame g;
  g.eng().time.targetFrameRate = 30;
  Boot(g);
  ASSERT_NE(GlobalManager::Instance, nullptr);
  EXPECT_EQ(&GlobalManager::Instance->gameObject().engine(), &g.eng());
  EXPECT_TRUE(GlobalManager::Instance->gameObject().survivesSceneLoad());
  EXPECT_EQ(g.eng().time.targetFrameRate, 60);
}

// A manager placed in a level: the first one becomes the instance and loads nothing;
// a second one destroys its own object.
TEST(LevelSequence, ManagerInALevelScene) {
  const char* levelWithManager = R"({"objects": [
    {"name": "Holder", "children": [
      {"name": "Manager", "components": [{"type": "GlobalManager"}]}]}]})";
  {
    TestGame g;
    ASSERT_EQ(g.LoadSceneText(levelWithManager, 2), "");
    g.Step(2);
    ASSERT_NE(GlobalManager::Instance, nullptr);
    EXPECT_EQ(g.eng().activeSceneIndex(), 2);
    EXPECT_FALSE(g.eng().sceneLoadPending());
    EXPECT_EQ(GlobalManager::Instance->transform().parent(), nullptr);  // made a root
  }
  EXPECT_EQ(GlobalManager::Instance, nullptr);  // gone with its engine
  {
    TestGame g;
    SetFakeBuild(g, kScenes);
    g.content().AddSceneText("scene2.json", levelWithManager);
    ASSERT_TRUE(g.eng().LoadSceneNow(0));
    GlobalManager* survivor = GlobalManager::Instance;
    keys::Write(g.eng().settings, keys::kLastLevel, 0);
    GlobalManager::Instance->LoadNextLevel(1);  // to scene 2, which holds a second manager
    g.Step(2);
    ASSERT_EQ(g.eng().activeSceneIndex(), 2);
    EXPECT_EQ(GlobalManager::Instance, survivor);
    EXPECT_EQ(g.eng().FindObject("Manager"), nullptr);  // the duplicate, made a root, then destroyed
    std::vector<GlobalManager*> all;
    g.eng().FindObjectsOfType(all);
    EXPECT_EQ(all.size(), 1u);
  }
}

// Counters read from a real file at the largest 32-bit value: every increment holds
// there (UBSan reports any wrap), what is saved stays positive, and a "LastLevel"
// beyond the build still wraps to level 1 instead of sticking on the bootstrap.
TEST(LevelSequence, StoredCountersAtTheLargestValueSaturate) {
  constexpr int kMax = 2147483647;
  struct Case {
    const char* what;
    const char* file;
    int scene;                 // loaded at start
    const char* shown;         // the level name
    const char* key;           // the counter that must hold kMax on disk afterwards
  } cases[] = {
      {"Hearts: a heart lands", "{\"Hearts\": 2147483647, \"LastLevel\": 1}", 2, "Level 2", "Hearts"},
      {"LastLevel: wraps to level 1 and a win holds it", "{\"LastLevel\": 2147483647}", 1, "Level 2147483647",
       "LastLevel"},
      {"LevelLoop: the wrap holds it", "{\"LevelLoop\": 2147483647, \"LastLevel\": 3}", 1, "Level 4", "LevelLoop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string store = TempStore("saturate");
    {
      std::FILE* f = std::fopen(store.c_str(), "w");
      ASSERT_NE(f, nullptr);
      std::fputs(c.file, f);
      std::fclose(f);
    }
    TestGame g(store);
    CanvasRig rig = BuildCanvasRig(g, {.levelManager = false, .persistent = true});
    Boot(g);
    EXPECT_EQ(g.eng().activeSceneIndex(), c.scene);
    EXPECT_EQ(ShownLevelName(rig), c.shown);
    Modules::HeartManager().HeartReachCounter();
    Modules::LevelNumberManager().LevelComplete();
    g.eng().settings.Save();
    engine::Settings onDisk;
    onDisk.Open(store, nullptr);
    EXPECT_EQ(onDisk.GetInt(c.key), kMax);
    for (auto& [k, v] : onDisk.values()) EXPECT_GT(v, 0) << k;
  }
}
