// `play --watch`: an edited level file reloads the open level; a refused one keeps the
// old level and puts its message on screen.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/ContentWatch.h"
#include "host/Game.h"
#include "crowd/Crowd.h"
#include "platform/widgets/Widgets.h"

#include "support/ContentFolder.h"

namespace {

class Watched : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = content_folder::MakeContent({content_folder::LevelText("", 60, 4)});
    app::GameOptions o;
    o.contentDir = dir_;
    o.scene = 1;
    std::string err;
    ASSERT_TRUE(game_.Boot(o, err)) << err;
    watch_ = std::make_unique<app::ContentWatch>(dir_);
    Run(60);
  }
  void TearDown() override { content_folder::RemoveContent(dir_); }

  void Run(int frames) {
    for (int i = 0; i < frames; ++i) game_.Frame();
  }
  void Write(const std::string& text) { std::ofstream(dir_ + "/scenes/level1.json") << text; }
  int Children() {
    Crowd* c = game_.eng().FindObjectOfType<Crowd>();
    return c ? c->ChildCount() : -1;
  }
  float CrowdZ() { return game_.eng().FindObjectOfType<Crowd>()->transform().position().z; }
  std::string Shown() {
    engine::GameObject* go = game_.eng().FindObject(app::ContentWatch::kMessageObject);
    if (!go) return "";
    auto* t = go->GetComponent<engine::Text>();
    return t ? t->text : "";
  }

  std::string dir_;
  app::Game game_;
  std::unique_ptr<app::ContentWatch> watch_;
};

TEST_F(Watched, NothingChangedNothingReloads) {
  const float z = CrowdZ();
  EXPECT_FALSE(watch_->Check(game_));
  EXPECT_EQ(game_.eng().events.Count("scene-load"), 2) << "the bootstrap and the level";
  EXPECT_GE(CrowdZ(), z);
}

TEST_F(Watched, ARewrittenLevelReloadsAndARefusedOneKeepsTheOldLevel) {
  const float before = CrowdZ();
  ASSERT_GT(before, 0.5f);
  // A larger crowd: the level starts again with it.
  Write(content_folder::LevelText("", 60, 6));
  EXPECT_TRUE(watch_->Check(game_));
  EXPECT_EQ(watch_->message(), "");
  EXPECT_EQ(game_.eng().activeSceneIndex(), 1);
  Run(2);
  EXPECT_EQ(Children(), 6);
  EXPECT_LT(CrowdZ(), before) << "the level starts from the beginning";
  EXPECT_EQ(Shown(), "");

  // Seven children on a spawner of six points: refused. The six-child level runs on and
  // the message names the file and the field.
  Run(60);
  const float running = CrowdZ();
  Write(content_folder::LevelText(
      R"({"prefab": "Spawner", "name": "S", "position": [0, 0, 30], "components": [{"type": "Spawner", "childrenToSpawn": [0, 0, 0, 0, 0, 0, 0]}]})",
      60, 5));
  EXPECT_TRUE(watch_->Check(game_));
  EXPECT_NE(watch_->message().find("level1.json"), std::string::npos) << watch_->message();
  EXPECT_NE(watch_->message().find("childrenToSpawn"), std::string::npos) << watch_->message();
  Run(2);
  EXPECT_EQ(Children(), 6);
  EXPECT_GT(CrowdZ(), running) << "the old level keeps running";
  const std::string shown = Shown();
  EXPECT_NE(shown.find("childrenToSpawn"), std::string::npos) << shown;

  // A file that does not even parse: refused too, with its line.
  Write("{\"objects\": [\n  {\"prefab\": \"Crowd\",,}\n]}");
  EXPECT_TRUE(watch_->Check(game_));
  EXPECT_NE(watch_->message().find(":2"), std::string::npos) << watch_->message();
  Run(2);
  EXPECT_EQ(Children(), 6);

  // Mended: it loads, and the message goes.
  Write(content_folder::LevelText("", 60, 3));
  EXPECT_TRUE(watch_->Check(game_));
  EXPECT_EQ(watch_->message(), "");
  Run(2);
  EXPECT_EQ(Children(), 3);
  EXPECT_EQ(Shown(), "");
}

// A tutorial's stop and the player's pause belong to the level they were made in: the
// reloaded level runs at full speed.
TEST_F(Watched, AReloadedLevelRunsWhateverStoodStillBefore) {
  struct Case {
    const char* what;
    float timeScale;
    bool paused;
  } cases[] = {
      {"a tutorial's stop", 0, false},
      {"a tutorial's slow motion", 0.2f, false},
      {"the player's pause", 1, true},
  };
  int children = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game_.eng().time.timeScale = c.timeScale;
    game_.eng().SetPaused(c.paused);
    Write(content_folder::LevelText("", 60, children++));
    ASSERT_TRUE(watch_->Check(game_));
    EXPECT_EQ(game_.eng().time.timeScale, 1);
    EXPECT_FALSE(game_.eng().paused());
    Run(2);
    const float z = CrowdZ();
    Run(30);
    EXPECT_GT(CrowdZ(), z + 0.5f) << "the crowd runs on";
  }
}

TEST_F(Watched, ABrokenPrefabIsRefusedBeforeTheLevelIsTouched) {
  std::ofstream(dir_ + "/prefabs/Gate.json") << "{\"name\": \"Gate\", \"components\": [";
  EXPECT_TRUE(watch_->Check(game_));
  EXPECT_NE(watch_->message().find("Gate.json"), std::string::npos) << watch_->message();
  Run(2);
  EXPECT_EQ(Children(), 4);
  EXPECT_NE(Shown(), "");
}

// Every look read and hashed every file: a large file in the content folder made the
// frames of a watching game five times slower. A look reads a file only when its size,
// times or inode changed (or it was written just before the last look).
TEST_F(Watched, ALookReadsOnlyTheFilesThatChanged) {
  namespace fs = std::filesystem;
  const std::string big = dir_ + "/recordings.bin";
  std::ofstream(big, std::ios::binary) << std::string(8u << 20, 'x');
  // Everything written an hour ago: settled, as a real content folder is.
  const timespec anHourAgo{::time(nullptr) - 3600, 0};
  const timespec times[2] = {anHourAgo, anHourAgo};
  for (const auto& f : fs::recursive_directory_iterator(dir_))
    if (f.is_regular_file()) {
      ASSERT_EQ(::utimensat(AT_FDCWD, f.path().c_str(), times, 0), 0);
    }
  app::ContentWatch watch(dir_);
  EXPECT_GE(watch.bytesRead(), 8u << 20) << "the first look reads everything";
  EXPECT_FALSE(watch.Check(game_));
  EXPECT_FALSE(watch.Check(game_));
  EXPECT_EQ(watch.bytesRead(), 0u) << "settled files were read again";

  // An edit is still seen, and only the edited file is read.
  const std::string level = content_folder::LevelText("", 60, 6);
  Write(level);
  EXPECT_TRUE(watch.Check(game_));
  EXPECT_EQ(watch.bytesRead(), level.size());
  Run(2);
  EXPECT_EQ(Children(), 6);
}

}  // namespace
