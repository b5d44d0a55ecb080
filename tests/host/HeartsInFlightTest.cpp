// Hearts still in the air when the win screen appears: the screen counts them, and
// leaving the level at once (NEXT in the screen's first frame, or a quit) stores every
// heart already released. The win screen used to read the stored total 0.1 s before the
// children's hearts landed, and a tap then lost them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/StoredSettings.h"
#include "host/Game.h"
#include "level_objects/Heart.h"
#include "platform/settings/Settings.h"
#include "ui/WinUI.h"

#include "support/ContentFolder.h"

namespace {

int StoredOnDisk(const std::string& dataDir) {
  engine::Settings s;
  s.Open(dataDir + "/settings.json", nullptr);
  return StoredSettings::Read(s, StoredSettings::kHearts);
}

std::string WinText(app::Game& g) {
  WinUI* w = g.eng().FindObjectOfType<WinUI>();
  return w && w->earnedHeartsCountText ? w->earnedHeartsCountText->text : std::string("<none>");
}

}  // namespace

TEST(HeartsInFlight, LeavingAtTheWinScreensFirstFrameStoresEveryReleasedHeart) {
  // A shelf row that empties late, so its heart too may be in the air at the end.
  const std::string shelf =
      R"({"prefab": "ShelfLeft", "name": "Shelf", "position": [-4, 0, 40],
          "components": [{"type": "StoreShelf", "giftSpawnCount": 4, "spawnOnFirstFloor": true, "spawnOnSecondFloor": false}]})";
  enum class Leave { NextAtOnce, QuitAtOnce, NextAfterFiveSeconds };
  struct Case {
    const char* what;
    Leave leave;
  } cases[] = {
      {"NEXT once every heart has landed", Leave::NextAfterFiveSeconds},
      {"NEXT in the first frame", Leave::NextAtOnce},
      {"quit in the first frame", Leave::QuitAtOnce},
  };
  const std::string content = content_folder::MakeContent({content_folder::LevelText(shelf, 60, 8)});
  int settled = -1;  // what a player who waits ends with
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string data = content + "/data-" + std::to_string(static_cast<int>(c.leave));
    app::Game game;
    app::GameOptions o;
    o.contentDir = content;
    o.dataDir = data;
    o.scene = 1;
    std::string error;
    ASSERT_TRUE(game.Boot(o, error)) << error;
    content_folder::PlayToEndScreen(game);
    ASSERT_EQ(game.screen(), app::Game::Screen::Win);
    const int stored = StoredSettings::Read(game.eng().settings, StoredSettings::kHearts);
    const int inFlight = Heart::CountInFlight(game.eng());
    const std::string shown = WinText(game);
    EXPECT_EQ(shown, std::to_string(stored + inFlight)) << "the win screen counts the hearts in the air";
    switch (c.leave) {
      case Leave::NextAtOnce:
        EXPECT_GT(inFlight, 0) << "the case needs hearts in the air when the screen appears";
        ASSERT_TRUE(game.Click("nextLevelButton"));
        game.Frame();
        EXPECT_EQ(StoredOnDisk(data), stored + inFlight);
        EXPECT_EQ(StoredOnDisk(data), settled) << "as many as a player who waited";
        break;
      case Leave::QuitAtOnce:
        game.Quit();
        EXPECT_EQ(StoredOnDisk(data), stored + inFlight);
        EXPECT_EQ(StoredOnDisk(data), settled) << "as many as a player who waited";
        break;
      case Leave::NextAfterFiveSeconds:
        for (int f = 0; f < 5 * 60; ++f) game.Frame();
        EXPECT_EQ(Heart::CountInFlight(game.eng()), 0);
        settled = StoredSettings::Read(game.eng().settings, StoredSettings::kHearts);
        EXPECT_EQ(WinText(game), std::to_string(settled)) << "the screen followed every heart";
        ASSERT_TRUE(game.Click("nextLevelButton"));
        game.Frame();
        EXPECT_EQ(StoredOnDisk(data), settled);
        break;
    }
  }
  content_folder::RemoveContent(content);
}
