// Small content folders for the level and bot suites: the real prefabs with scenes
// written by the test, in a fresh temporary folder.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/ContentFolder.h"
#include "players/Bot.h"
#include "host/Game.h"
#include "support/SceneFixture.h"

namespace content_folder {

namespace fs = std::filesystem;

std::string MakeContent(const std::vector<std::string>& levels) {
  char pattern[] = "/tmp/parade-levels-XXXXXX";
  // mkdtemp fills in the X's in place, so the pattern must be a writable array, and a failure
  // gives an empty path, which RemoveContent ignores.
  const char* made = ::mkdtemp(pattern);
  if (!made) return "";
  const fs::path dir(made);
  std::error_code ec;
  fs::create_directories(dir / "scenes", ec);
  fs::copy(fs::path(ContentDir()) / "prefabs", dir / "prefabs", fs::copy_options::recursive, ec);
  // The list stays open while levels are added. Boot takes index 0, so levels[0] becomes
  // scenes/level1.json at index 1.
  std::string build = "{\"scenes\": [\"scenes/boot.json\"";
  {
    std::ofstream boot(dir / "scenes/boot.json");
    boot << R"({"objects": [{"name": "GlobalManager", "components": [{"type": "GlobalManager"}]}]})";
  }
  for (size_t i = 0; i < levels.size(); ++i) {
    const std::string file = "scenes/level" + std::to_string(i + 1) + ".json";
    std::ofstream out(dir / file);
    out << levels[i];
    build += ", \"" + file + "\"";
  }
  // The temporary stream closes at the end of this statement, so build.json is fully written
  // before the path is returned.
  std::ofstream(dir / "build.json") << build << "]}";
  return dir.string();
}

void RemoveContent(const std::string& dir) {
  if (dir.empty()) return;
  std::error_code ec;
  // With an error code the removal doesn't throw, so a folder already gone does not fail the test.
  fs::remove_all(dir, ec);
}

std::string LevelText(const std::string& roadObjects, float length, int children) {
  const std::string L = std::to_string(length);
  std::string text = R"({"objects": [
    {"prefab": "LevelManagers", "name": "Managers",
     "components": [{"type": "Modules.LevelManager", "giftMinCountToCollect": 8}]},
    {"prefab": "LevelCamera", "name": "MainCamera"},
    {"prefab": "LevelCanvas", "name": "CanvasMain"},
    {"prefab": "Crowd", "name": "Crowd", "position": [0, 0, 0],
     "components": [{"type": "Crowd", "startCountChild": )" +
                     std::to_string(children) + R"(}]},
    {"prefab": "Santa", "name": "Santa", "position": [0, 0, 9]},)";
  // roadObjects is one or more JSON objects separated by commas, with no comma at the end. Empty
  // text must add nothing, since a second comma would break the array.
  if (!roadObjects.empty()) text += roadObjects + ",";
  text += R"({"prefab": "Finish", "name": "Finish", "position": [0, 0, )" + L + "]}]}";
  return text;
}

void PlayToEndScreen(app::Game& game) {
  app::Bot bot;
  bot.OnSceneLoaded();
  // 60 * 120 is 7200 frames, two minutes at 60 a second. A level still running then simply
  // returns, so callers check the screen themselves.
  for (int f = 0; f < 60 * 120 && game.screen() == app::Game::Screen::InGame; ++f) {
    bot.BeforeFrame(game);
    game.Frame();
  }
}

}  // namespace content_folder
