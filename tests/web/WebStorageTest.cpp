// The page stores the settings file's text only when it changed: a quit with nothing
// changed rewrites the file (a new inode, the same text) and must start no write-back,
// since a write-back begun as the page goes away can be frozen with the page.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "host/Game.h"
#include "web/WebStorage.h"

#include "support/ContentFolder.h"

namespace {

TEST(WebStorage, HandsOverTheTextOnlyWhenItChanged) {
  const std::string content = content_folder::MakeContent({content_folder::LevelText("", 60, 4)});
  enum class Step { Quit, SetSame, SetNew };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    int writeBacks;
  } cases[] = {
      {"a quit with nothing changed", {Step::Quit}, 0},
      {"two quits", {Step::Quit, Step::Quit}, 0},
      {"a save of the value already stored", {Step::SetSame, Step::Quit}, 0},
      {"a changed setting, then a quit", {Step::SetNew, Step::Quit}, 1},
      {"a change, a quit, another change", {Step::SetNew, Step::Quit, Step::SetNew}, 2},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string data = content + "/data-" + std::to_string(n++);
    std::vector<std::string> stored;
    web::WebStorage storage(data + "/settings.json", [&](const std::string& text) { stored.push_back(text); });
    app::Game game;
    app::GameOptions o;
    o.contentDir = content;
    o.dataDir = data;
    std::string error;
    ASSERT_TRUE(game.Boot(o, error)) << error;
    // What the page booted with: a stored file with the switch in it.
    engine::Settings& s = game.eng().settings;
    int vibration = 0;
    s.SetInt("Vibration", vibration);
    s.Save();
    storage.Mark();
    for (int f = 0; f < 30; ++f) game.Frame();
    for (Step step : c.steps) {
      if (step == Step::SetNew) vibration = 1 - vibration;
      if (step == Step::Quit) {
        game.Quit();
      } else {
        s.SetInt("Vibration", vibration);
        s.Save();
      }
      storage.SyncIfChanged();
    }
    ASSERT_EQ(static_cast<int>(stored.size()), c.writeBacks);
    // What was handed over is the file as it stands.
    if (!stored.empty()) {
      EXPECT_NE(stored.back().find("\"Vibration\": " + std::to_string(vibration)), std::string::npos) << stored.back();
    }
  }
}

// A corrupt file set aside at boot leaves no file: the page keeps what it stored.
TEST(WebStorage, AFileThatIsGoneKeepsTheStoredCopy) {
  const std::string content = content_folder::MakeContent({content_folder::LevelText("", 60, 4)});
  const std::string file = content + "/settings.json";
  std::vector<std::string> stored;
  web::WebStorage storage(file, [&](const std::string& text) { stored.push_back(text); });
  { std::ofstream(file) << "{\"Hearts\": 3}\n"; }
  storage.Mark();
  ASSERT_EQ(std::remove(file.c_str()), 0);
  EXPECT_FALSE(storage.SyncIfChanged());
  EXPECT_TRUE(stored.empty());
}

}  // namespace
