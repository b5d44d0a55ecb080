// Checks the whole build and proves each level can be won by the bot.
#include "app/core/Validate.h"

#include <cstdio>
#include <iostream>

#include "app/core/Bot.h"
#include "app/core/Game.h"
#include "crowd/Crowd.h"
#include "flow/GameTypes.h"
#include "ui/InGameUI.h"

namespace app {

namespace {
// Opens the content and runs the registered type checks over it, then, only if none complains,
// plays the scenes from index 1 up, with a new Game and Bot for each. PlayLevel drives one level
// frame by frame and fills a LevelRow, which RunValidate prints as a table line on out; refusals
// and boot errors go to err. The result is 2 when the content does not open, 1 after a refusal, a
// boot error or a lost level, and 0 otherwise.
struct LevelRow {
  int level = 0;
  bool won = false;
  float progress = 0;
  int hearts = 0;
  int children = 0;
  double seconds = 0;
  std::string error;
};

LevelRow PlayLevel(const std::string& contentDir, int index) {
  LevelRow row;
  row.level = index;
  Game game;
  GameOptions o;
  o.contentDir = contentDir;
  o.scene = index;
  std::string error;
  if (!game.Boot(o, error)) {
    row.error = error;
    return row;
  }
  Bot bot;
  long endAt = -1;
  // Time counts 60 frames to the second, so 600 * 60 = 36000 frames give a level ten minutes. One
  // still in play at the cap stays lost, with 600.0 seconds and 0 children.
  const long cap = 600 * 60;
  for (long f = 0; f < cap; ++f) {
    Game::Screen s = game.screen();
    if (s != Game::Screen::InGame) {
      if (endAt < 0) {
        // Set once, on the first frame out of play, so the result, time and child count belong to
        // that moment and not to the 180 frames (3 seconds) of waiting after it.
        endAt = f;
        row.won = s == Game::Screen::Win;
        row.seconds = f / 60.0;
        if (Crowd* c = game.eng().FindObjectOfType<Crowd>()) row.children = c->ChildCount();
      }
      // Let the finale's hearts land before reading the store.
      if (f >= endAt + 180) break;
    } else {
      bot.BeforeFrame(game);
    }
    game.Frame();
  }
  if (endAt < 0) row.seconds = cap / 60.0;
  if (auto* in = game.eng().FindObjectOfType<UI::InGameUI>()) row.progress = in->ProgressFill();
  row.hearts = game.eng().settings.GetInt("Hearts");
  return row;
}
}  // namespace

int RunValidate(const std::string& contentDir, std::ostream& out, std::ostream& err) {
  std::string dir = contentDir.empty() ? DefaultContentDir() : contentDir;
  engine::Content content;
  std::string error;
  if (!content.Open(dir, error)) {
    err << "parade: content: " << error << "\n";
    return 2;
  }
  engine::Registry registry;
  RegisterGameTypes(registry);
  std::vector<std::string> problems = content.ValidateAll(registry);
  for (auto& p : problems) err << "parade: refused: " << p << "\n";
  if (!problems.empty()) return 1;

  bool allWon = true;
  char buf[256];
  std::snprintf(buf, sizeof buf, "%-6s %-5s %8s %6s %8s %8s\n", "level", "won", "progress", "hearts",
                "children", "seconds");
  out << buf;
  for (int i = 1; i < content.sceneCount(); ++i) {
    LevelRow r = PlayLevel(dir, i);
    if (!r.error.empty()) {
      err << "parade: level " << i << ": " << r.error << "\n";
      // The run has failed, but the remaining levels are still played and reported.
      allWon = false;
      continue;
    }
    std::snprintf(buf, sizeof buf, "%-6d %-5s %8.2f %6d %8d %8.1f\n", r.level, r.won ? "won" : "lost",
                  r.progress, r.hearts, r.children, r.seconds);
    out << buf;
    allWon = allWon && r.won;
  }
  return allWon ? 0 : 1;
}

}  // namespace app
