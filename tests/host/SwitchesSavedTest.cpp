// Every switch on the level's screen is on disk in the frame it is pressed: a player
// who turns the sound off and closes the game at once finds it off next time.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "host/Game.h"
#include "platform/settings/Settings.h"
#include "support/SceneFixture.h"

namespace {

int OnDisk(const std::string& dataDir, const char* key) {
  engine::Settings s;
  s.Open(dataDir + "/settings.json", nullptr);
  return s.GetInt(key);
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
    char tmpl[] = "/tmp/parade-switch-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string data = tmpl;
    app::Game game;
    app::GameOptions o;
    o.contentDir = ContentDir();
    o.dataDir = data;
    o.scene = 4;
    std::string error;
    ASSERT_TRUE(game.Boot(o, error)) << error;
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
