// What the player sees of each moment: popups, shakes, flashes and banners are
// recorded in the frame they start, gentle motion turns the loud ones off, and none
// of it changes what the game computes. The switches and the hints fit phone shapes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "flow/ReducedMotion.h"
#include "host/Game.h"
#include "host/InputPlayer.h"
#include "host/Simulate.h"
#include "players/Bot.h"
#include "platform/core/Input.h"
#include "support/GameBoot.h"
#include "support/ScratchFiles.h"
#include "support/SceneFixture.h"
#include "ui/CanvasMain.h"
#include "ui/InGameUI.h"
#include "ui/LoseUI.h"
#include "ui/WinUI.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Swipes every way, often enough to meet the obstacles of a level.
std::string Swipes() {
  std::ostringstream s;
  const char* dirs[] = {"left", "up", "right", "right", "down", "left", "up", "down", "left"};
  double t = 0.8;
  for (int k = 0; k < 2; ++k)
    for (const char* d : dirs) {
      s << t << " swipe " << d << "\n";
      t += 0.9;
    }
  return s.str();
}

struct SimRun {
  int scene = 4;
  bool autoplay = false;
  std::string input;
  double seconds = -1;  // < 0: until the end
  std::string screen;   // "WxH", empty for the default
  const char* storedReducedMotion = nullptr;  // the settings file's value, or none
  bool debug = false;
};

json Simulate(const SimRun& r) {
  app::SimulateOptions o;
  o.game.contentDir = ContentDir();
  o.game.dataDir = MakeTempDir("feedback");
  o.game.scene = r.scene;
  o.game.seed = 11;
  o.game.debugTools = r.debug;
  if (!r.screen.empty()) std::sscanf(r.screen.c_str(), "%dx%d", &o.game.screenW, &o.game.screenH);
  app::Bot bot;
  if (r.autoplay) o.autopilot = &bot;
  o.seconds = r.seconds;
  o.untilEnd = r.seconds < 0;
  if (r.storedReducedMotion)
    std::ofstream(o.game.dataDir + "/settings.json") << "{\"ReducedMotion\": " << r.storedReducedMotion << "}";
  if (!r.input.empty()) {
    o.inputFile = o.game.dataDir + "/input.txt";
    std::ofstream(o.inputFile) << r.input;
  }
  std::ostringstream out, err;
  const int code = app::RunSimulate(o, out, err);
  EXPECT_EQ(code, 0) << err.str();
  fs::remove_all(o.game.dataDir);
  return code == 0 ? json::parse(out.str()) : json();
}

const std::set<std::string> kPresentation = {"popup", "shake", "flash", "banner", "wobble", "cheer", "confetti"};

// The run as the game computed it: events without the presentation ones, and the
// world's digest and crowd.
json Played(const json& j) {
  json events = json::array();
  for (const json& e : j["events"])
    if (!kPresentation.count(e["type"].get<std::string>())) events.push_back(e);
  return {{"events", events}, {"digest", j["digest"]}, {"crowd", j["crowd"]}, {"outcome", j["outcome"]}};
}

std::vector<long> FramesOf(const json& j, const std::string& type, const std::string& at = "") {
  std::vector<long> frames;
  for (const json& e : j["events"])
    if (e["type"] == type && (at.empty() || e.value("at", "") == at)) frames.push_back(e["frame"].get<long>());
  return frames;
}

std::vector<long> GiftPickups(const json& j) {
  std::vector<long> frames;
  for (const json& e : j["events"])
    if (e["type"] == "pickup" && e["item"] == "gift") frames.push_back(e["frame"].get<long>());
  return frames;
}

}  // namespace

// Each moment shows in its own frame; gentle motion drops the shake and the flash but
// keeps the popups; and with or without them the game plays the same run.
TEST(Feedback, EveryMomentIsAnsweredAndGentleMotionChangesOnlyThePicture) {
  struct Case {
    const char* name;
    SimRun run;
  };
  const Case cases[] = {
      {"level 13 with swipes", {13, false, Swipes(), -1, "", nullptr, false}},
      {"level 6 with the bot", {6, true, "", -1, "", nullptr, false}},
      {"level 3 with swipes", {3, false, Swipes(), -1, "", nullptr, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimRun loud = c.run, gentle = c.run;
    gentle.storedReducedMotion = "1";
    const json a = Simulate(loud), b = Simulate(gentle);
    ASSERT_FALSE(a.is_null());
    ASSERT_FALSE(b.is_null());
    EXPECT_EQ(Played(a), Played(b));

    // A "+1" in the frame of every gift Santa takes.
    EXPECT_EQ(FramesOf(a, "popup", "pickup"), GiftPickups(a));
    EXPECT_EQ(FramesOf(b, "popup", "pickup"), GiftPickups(b));
    // A knock-out: "-N" over the crowd, and (loud only) the shake and the flash.
    const std::vector<long> left = FramesOf(a, "child-left");
    EXPECT_EQ(FramesOf(a, "popup", "crowd"), left);
    EXPECT_EQ(FramesOf(a, "shake"), left);
    EXPECT_EQ(FramesOf(a, "flash"), left);
    EXPECT_EQ(FramesOf(b, "popup", "crowd"), FramesOf(b, "child-left"));
    EXPECT_TRUE(FramesOf(b, "shake").empty());
    EXPECT_TRUE(FramesOf(b, "flash").empty());
  }
}

TEST(Feedback, KnockOutsOfOneObstacleCountUpInOnePopup) {
  const json j = Simulate({13, false, Swipes(), -1, "", nullptr, false});
  std::vector<std::string> texts;
  for (const json& e : j["events"])
    if (e["type"] == "popup" && e["at"] == "crowd") texts.push_back(e["text"]);
  ASSERT_FALSE(texts.empty()) << "the swipes meet no obstacle any more";
  // Each burst starts at -1 and steps by one.
  int expect = 1;
  for (const std::string& t : texts) {
    const int n = std::stoi(t.substr(1));
    EXPECT_TRUE(n == 1 || n == expect) << t;
    expect = n + 1;
  }
}

TEST(Feedback, ReducedMotionFollowsTheSystemUntilThePlayerChooses) {
  struct Case {
    const char* stored;  // nullptr: never chosen
    bool systemWants;
    bool on;
  };
  const Case cases[] = {
      {nullptr, false, false}, {nullptr, true, true}, {"0", true, false}, {"1", false, true}, {"7", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored ? c.stored : "absent") + (c.systemWants ? ", system asks" : ""));
    const std::string dir = MakeTempDir("feedback");
    if (c.stored) std::ofstream(dir + "/settings.json") << "{\"ReducedMotion\": " << c.stored << "}";
    app::Game game;
    app::GameOptions g;
    g.contentDir = ContentDir();
    g.dataDir = dir;
    g.systemPrefersReducedMotion = c.systemWants;
    std::string error;
    ASSERT_TRUE(game.Boot(g, error)) << error;
    EXPECT_EQ(ReducedMotion::IsOn(), c.on);
    // The player's choice is stored at once and wins over the system's wish.
    ReducedMotion::Set(!c.on);
    EXPECT_EQ(ReducedMotion::IsOn(), !c.on);
    game.Quit();
    fs::remove_all(dir);
  }
}

// The three switches stay finger-sized, 48 CSS pixels with 8 between them, on the
// screen; the tutorial hint stays on screen and clear of the level's title.
TEST(Feedback, SwitchesAndHintsFitPhoneShapes) {
  struct Case {
    const char* screen;
    int ratio;  // device pixels per CSS pixel
  };
  const Case cases[] = {{"1170x2532", 3}, {"720x1280", 2}, {"2532x1170", 3}, {"1280x720", 2}, {"1080x1920", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    int w = 0, h = 0;
    std::sscanf(c.screen, "%dx%d", &w, &h);
    SimRun r;
    r.scene = 1;
    r.seconds = 5;  // the first hint is up
    r.screen = c.screen;
    const json j = Simulate(r);
    const json& rects = j["ui"]["rects"];
    const char* switches[] = {"vibrationButton", "soundButton", "musicButton"};
    std::vector<std::vector<float>> boxes;
    for (const char* name : switches) {
      ASSERT_TRUE(rects.contains(name)) << name << " " << rects.dump();
      boxes.push_back(rects[name].get<std::vector<float>>());
    }
    const float min = 48.0f * c.ratio, gap = 8.0f * c.ratio;
    for (size_t i = 0; i < boxes.size(); ++i) {
      const auto& b = boxes[i];
      EXPECT_GE(b[2], min) << switches[i];
      EXPECT_GE(b[3], min) << switches[i];
      EXPECT_GE(b[0], 0) << switches[i];
      EXPECT_LE(b[1] + b[3], h) << switches[i];
      // Every two switches apart by the gap at least, across or up and down.
      for (size_t k = i + 1; k < boxes.size(); ++k) {
        const auto& o = boxes[k];
        const float across = std::max(o[0] - (b[0] + b[2]), b[0] - (o[0] + o[2]));
        const float upDown = std::max(o[1] - (b[1] + b[3]), b[1] - (o[1] + o[3]));
        EXPECT_GE(std::max(across, upDown), gap) << switches[i] << " and " << switches[k];
      }
    }
    EXPECT_FLOAT_EQ(boxes[0][1], boxes[1][1]) << "vibration and sound in one row";

    ASSERT_EQ(j["ui"]["hint"], "left");
    const auto p = rects["Panel"].get<std::vector<float>>();
    const auto t = rects["LevelText"].get<std::vector<float>>();
    EXPECT_GE(p[0], 0);
    EXPECT_GE(p[1], 0);
    EXPECT_LE(p[0] + p[2], w);
    EXPECT_LE(p[1] + p[3], h);
    EXPECT_LE(p[1] + p[3], t[1]) << "the hint reaches into the level's title";
    const auto bar = rects["ProgressBar"].get<std::vector<float>>();
    EXPECT_TRUE(p[1] + p[3] <= bar[1] || p[0] >= bar[0] + bar[2] || p[0] + p[2] <= bar[0])
        << "the hint covers the progress bar";
    EXPECT_TRUE(rects.contains("Goal")) << "level 1 names its goal";
  }
}

TEST(Feedback, TheDebugButtonShowsOnlyWhenAskedFor) {
  for (bool debug : {false, true}) {
    SimRun r;
    r.seconds = 1;
    r.debug = debug;
    const json j = Simulate(r);
    EXPECT_EQ(j["ui"]["rects"].contains("fingerTrackingButton"), debug);
  }
}

// The win card counts this level's hearts up to what landed; the lose card says how
// far the gift bar got; NEXT opens the next level behind its banner.
TEST(Feedback, EndCardsShowWhatTheLevelEarned) {
  app::Game game;
  ASSERT_TRUE(BootLevel(game, 4));
  const int before = game.eng().settings.GetInt("Hearts");
  std::string levelName;
  app::Bot bot;
  long winAt = -1;
  for (long f = 0; f < 600 * 60 && (winAt < 0 || f < winAt + 4 * 60); ++f) {
    if (game.screen() == app::Game::Screen::InGame) bot.BeforeFrame(game);
    game.Frame();
    if (f == 0) levelName = CanvasMain::CurrentInGameUI()->LevelText();
    if (winAt < 0 && game.screen() == app::Game::Screen::Win) winAt = f;
  }
  ASSERT_GE(winAt, 0);
  WinUI* win = game.eng().FindObjectOfType<WinUI>();
  ASSERT_NE(win, nullptr);
  const int earned = game.eng().settings.GetInt("Hearts") - before;
  EXPECT_GT(earned, 0);
  EXPECT_EQ(win->EarnedThisLevel(), earned);
  EXPECT_EQ(win->ShownEarned(), earned);
  EXPECT_EQ(win->earnedThisLevelText->text, "+" + std::to_string(earned));
  EXPECT_EQ(win->earnedHeartsCountText->text, std::to_string(before + earned));
  ASSERT_EQ(levelName.rfind("Level ", 0), 0u) << levelName;
  EXPECT_EQ(win->levelNumberText->text, levelName + " complete");

  // NEXT: the next level opens behind its banner, named after it.
  ASSERT_TRUE(game.Click("nextLevelButton"));
  const size_t seen = game.eng().events.events().size();
  for (int f = 0; f < 5; ++f) game.Frame();
  std::string banner;
  for (size_t i = seen; i < game.eng().events.events().size(); ++i)
    if (game.eng().events.events()[i].type == "banner")
      banner = std::get<std::string>(*game.eng().events.events()[i].Get("text"));
  // Named as the new level names itself (its stored number, not its scene's).
  EXPECT_EQ(banner, CanvasMain::CurrentInGameUI()->LevelText());
  EXPECT_NE(banner, levelName);
  game.Quit();
}

TEST(Feedback, TheLoseCardGivesTheGiftBarsShare) {
  app::Game game;
  std::string error;
  ASSERT_TRUE(BootLevel(game, 13));
  std::vector<engine::InputLine> lines;
  ASSERT_TRUE(engine::ParseInputScript(Swipes(), lines, error)) << error;
  app::InputPlayer player(std::move(lines));
  for (long f = 0; f < 120 * 60 && game.screen() != app::Game::Screen::Lose; ++f) {
    player.BeforeFrame(game, f);
    game.Frame();
  }
  ASSERT_EQ(game.screen(), app::Game::Screen::Lose) << "the swipes no longer lose level 13";
  LoseUI* lose = game.eng().FindObjectOfType<LoseUI>();
  ASSERT_NE(lose, nullptr);
  const std::string text = lose->progressShareText->text;
  EXPECT_EQ(text.rfind("You filled ", 0), 0u) << text;
  EXPECT_NE(text.find("% of the gift bar"), std::string::npos) << text;
  game.Quit();
}
