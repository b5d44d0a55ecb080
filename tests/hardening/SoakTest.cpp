// The bot plays many levels in a row through the looped build, with a fresh seed for
// every attempt and random swipes of its own on top, pressing the end screen's button
// a second after it shows as a player would. After every scene load the tween pools
// must be where a fresh load of that scene leaves them and must not have grown; over
// a long soak resident memory must stay flat. PARADE_SOAK_LEVELS sets the number of
// level attempts (tools/soak runs 500 under AddressSanitizer and UBSan); the suite's
// default is a few.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>

#include "players/Bot.h"
#include "host/Game.h"
#include "hardening/HardeningSupport.h"
#include "platform/tween/TweenEngine.h"
#include "support/SceneFixture.h"

namespace {

constexpr long kFramesPerSecond = 60;
constexpr long kAttemptCapFrames = 600 * kFramesPerSecond;
// The level attempt from which resident memory is compared with the last one.
constexpr int kMemoryFrom = 100;

int SoakLevels() {
  if (const char* s = std::getenv("PARADE_SOAK_LEVELS")) {
    int n = std::atoi(s);
    if (n > 0) return n;
  }
  return 6;
}

// A swipe of its own, press, three drags and a release, in a random direction from a
// random point: it may land in the middle of one of the bot's.
class RandomSwiper {
 public:
  explicit RandomSwiper(uint32_t seed) : rng_(seed) { wait_ = Draw(30, 180); }
  void BeforeFrame(app::Game& game) {
    auto& in = game.eng().pointerInput;
    engine::Vector2 screen = game.eng().screenSize;
    if (step_ < 0) {
      if (--wait_ > 0) return;
      from_ = {static_cast<float>(Draw(0, static_cast<int>(screen.x))), static_cast<float>(Draw(0, static_cast<int>(screen.y)))};
      const engine::Vector2 dirs[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      span_ = dirs[Draw(0, 3)] * screen * 0.25f;
      step_ = 0;
    }
    if (step_ == 0) in.Press(from_);
    else if (step_ <= 3) in.Drag(from_ + span_ * (static_cast<float>(step_) / 3.0f));
    else {
      in.Release();
      step_ = -1;
      wait_ = Draw(30, 180);
      return;
    }
    ++step_;
  }

 private:
  int Draw(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng_); }
  std::mt19937 rng_;
  int wait_ = 0, step_ = -1;
  engine::Vector2 from_{0, 0}, span_{0, 0};
};

}  // namespace

TEST(Soak, TheBotPlaysLevelAfterLevelWithPoolsBackAtTheirBaseline) {
  const int levels = SoakLevels();
  app::GameOptions options;
  options.contentDir = ContentDir();
  options.seed = 500;
  std::string error;
  // Live tweens and sequences right after each level's load in a freshly booted game
  // (booted one at a time: a level's singletons must not meet another game's).
  std::map<int, std::pair<int, int>> baseline;
  for (int scene : hardening::LevelIndices()) {
    app::Game fresh;
    app::GameOptions o = options;
    o.scene = scene;
    ASSERT_TRUE(fresh.Boot(o, error)) << error;
    baseline[scene] = {fresh.eng().tweens().ActiveTweens(), fresh.eng().tweens().ActiveSequences()};
  }
  app::Game game;
  ASSERT_TRUE(game.Boot(options, error)) << error;
  engine::Engine& eng = game.eng();
  engine::TweenEngine& tweens = eng.tweens();
  const int tweenCapacity = tweens.TweenCapacity(), sequenceCapacity = tweens.SequenceCapacity();
  eng.events.Clear();  // the boot's own loads are checked just below

  app::Bot bot;
  RandomSwiper swiper(options.seed);
  auto checkPools = [&](int attempt) {
    const int scene = eng.activeSceneIndex();
    std::pair<int, int> live{tweens.ActiveTweens(), tweens.ActiveSequences()}, want = baseline[scene];
    EXPECT_EQ(live, want) << "attempt " << attempt << ", scene " << scene
                          << ": (tweens, sequences) after the load differ from a fresh load's";
    EXPECT_EQ(tweens.TweenCapacity(), tweenCapacity) << "attempt " << attempt << ": the tween pool grew";
    EXPECT_EQ(tweens.SequenceCapacity(), sequenceCapacity) << "attempt " << attempt << ": the sequence pool grew";
  };
  checkPools(0);

  int attempts = 0;  // end screens shown
  long attemptStart = 0, endShownAt = -1;
  bool pressed = false;
  app::Game::Screen shown = game.screen();
  long residentAtMemoryFrom = 0;
  std::set<std::string> errorLines;  // distinct error-level log lines, for the record
  while (attempts < levels) {
    const long f = game.frame();
    ASSERT_LT(f - attemptStart, kAttemptCapFrames)
        << "attempt " << attempts + 1 << " at scene " << eng.activeSceneIndex() << " ran 600 s without an end screen";
    if (shown == app::Game::Screen::InGame) {
      bot.BeforeFrame(game);
      swiper.BeforeFrame(game);
    } else if (!pressed && f >= endShownAt + kFramesPerSecond) {
      pressed = true;
      ASSERT_TRUE(game.Click(shown == app::Game::Screen::Win ? "nextLevelButton" : "restartLevelButton"))
          << "the end screen has no active button";
    }
    game.Frame();

    bool loaded = false;
    for (const engine::Event& e : eng.events.events()) loaded = loaded || e.type == "scene-load";
    for (const engine::LogLine& l : eng.log.lines())
      if (l.level == engine::LogLevel::Error && errorLines.size() < 20) errorLines.insert(l.text);
    // The recorders are the runner's, not the game's: cleared so only the game's own
    // memory is watched.
    eng.events.Clear();
    eng.log.Clear();
    if (loaded) {
      checkPools(attempts);
      bot.OnSceneLoaded();
      eng.random.Seed(options.seed + static_cast<uint64_t>(attempts) * 7919);
      attemptStart = game.frame();
      endShownAt = -1;
      pressed = false;
      if (attempts == kMemoryFrom) residentAtMemoryFrom = hardening::ResidentBytes();
    }
    app::Game::Screen s = game.screen();
    if (s != shown && s != app::Game::Screen::InGame) {
      ++attempts;
      endShownAt = game.frame();
      if (attempts % 50 == 0)
        std::printf("soak: %d attempts, %ld frames, resident %.1f MiB\n", attempts, game.frame(),
                    hardening::ResidentBytes() / 1048576.0);
      std::fflush(stdout);
    }
    shown = s;
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_EQ(attempts, levels);
  std::printf("soak: %d level attempts, %ld frames\n", attempts, game.frame());
  for (const std::string& e : errorLines) std::printf("soak: the game logged an error: %s\n", e.c_str());
  if (residentAtMemoryFrom > 0) {
    const long now = hardening::ResidentBytes();
    std::printf("soak: resident memory %.1f MiB at attempt %d, %.1f MiB at attempt %d\n",
                residentAtMemoryFrom / 1048576.0, kMemoryFrom, now / 1048576.0, attempts);
    EXPECT_LE(now, residentAtMemoryFrom * 105 / 100) << "resident memory grew by more than 5 %";
  }
}
