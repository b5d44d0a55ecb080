// Every switch on the level's screen is on disk in the frame it is pressed: a player
// who turns the sound off and closes the game at once finds it off next time.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "host/Game.h"
#include "platform/settings/Settings.h"
#include "ui/CanvasMain.h"
#include "support/SceneFixture.h"

namespace {

int OnDisk(const std::string& dataDir, const char* key) {
  engine::Settings s;
  s.Open(dataDir + "/settings.json", nullptr);
  return s.GetInt(key);
}

// Boots level 4 of the real content with a fresh data folder of its own.
bool BootLevelFour(app::Game& game, const char* what, std::string& data, std::string& error) {
  std::string tmpl = std::string("/tmp/parade-") + what + "-XXXXXX";
  if (!mkdtemp(tmpl.data())) {
    error = "cannot make a data folder";
    return false;
  }
  data = tmpl;
  app::GameOptions o;
  o.contentDir = ContentDir();
  o.dataDir = data;
  o.scene = 4;
  return game.Boot(o, error);
}

}  // namespace

TEST(SwitchesSaved, EachSwitchIsOnDiskBeforeTheNextFrame) {
  struct Case {
    const char* button;
    const char* key;
  } cases[] = {
      {"vibrationButton", "Vibration"},
      {"soundButton", "Sound"},
      {"musicButton", "Music"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    std::string data, error;
    app::Game game;
    ASSERT_TRUE(BootLevelFour(game, "switch", data, error)) << error;
    game.Frame();
    const int before = game.eng().settings.GetInt(c.key);
    // Twice: off and on again, each stored at once.
    for (int press = 0; press < 2; ++press) {
      ASSERT_TRUE(game.Click(c.button));
      game.Frame();
      const int now = game.eng().settings.GetInt(c.key);
      if (press == 0) EXPECT_NE(now, before) << "the switch did not change";
      else EXPECT_EQ(now, before) << "a second press did not switch back";
      EXPECT_EQ(OnDisk(data, c.key), now) << "press " << press << " is not on disk";
    }
  }
}

// NEXT on the win screen stores the level reached (and, after the last level, the loop
// count) before the next level plays a frame: closing the game there loses nothing.
TEST(ProgressSaved, NextIsOnDiskBeforeTheNextLevelsFirstFrame) {
  struct Case {
    const char* what;
    bool lastLevel;
  } cases[] = {
      {"a level in the middle", false},
      {"the last level", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string data, error;
    app::Game game;
    ASSERT_TRUE(BootLevelFour(game, "next", data, error)) << error;
    const int level = c.lastLevel ? game.eng().sceneCount() - 1 : 4;
    if (c.lastLevel) {
      ASSERT_TRUE(game.eng().LoadSceneNow(level, &error)) << error;
    }
    game.Frame();
    ASSERT_NE(CanvasMain::Instance, nullptr);
    CanvasMain::Instance->ShowWinUI(0);
    ASSERT_TRUE(game.Click("nextLevelButton"));
    game.Frame();
    EXPECT_EQ(OnDisk(data, "LastLevel"), level);
    EXPECT_EQ(OnDisk(data, "LevelLoop"), c.lastLevel ? 1 : 0);
    EXPECT_EQ(game.eng().activeSceneIndex(), c.lastLevel ? 1 : level + 1);
  }
}
