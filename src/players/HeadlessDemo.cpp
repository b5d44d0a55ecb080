// The bot's demo run of one level.
#include "players/HeadlessDemo.h"

#include "flow/StoredSettings.h"
#include "players/Bot.h"

namespace app {

// Steps the game at 60 frames to the second, letting a new Bot act before each frame still in
// play, and sums up the run.
DemoSummary PlayDemo(Game& game, void (*onFrame)(Game&, void*), void* user) {
  DemoSummary s;
  const int heartsBefore = StoredSettings::Read(game.eng().settings, StoredSettings::kHearts);
  Bot bot;
  long endAt = -1;
  for (long f = 0; f < 600 * 60; ++f) {
    Game::Screen screen = game.screen();
    if (screen != Game::Screen::InGame) {
      // Only the first frame out of play sets the result: at f = 1800 it records 30 s, and the
      // loop can break from f = 1980.
      if (endAt < 0) {
        endAt = f;
        s.outcome = screen == Game::Screen::Win ? "won" : "lost";
        s.seconds = f / 60.0;
      }
      if (f >= endAt + 180) break;
    } else {
      bot.BeforeFrame(game);
    }
    game.Frame();
    if (onFrame) onFrame(game, user);
  }
  if (s.outcome.empty()) {
    s.outcome = "running";
    s.seconds = 600;
  }
  s.level = game.eng().activeSceneIndex();
  // Hearts held before the run are subtracted, so only the change counts.
  s.hearts = StoredSettings::Read(game.eng().settings, StoredSettings::kHearts) - heartsBefore;
  return s;
}

}  // namespace app
