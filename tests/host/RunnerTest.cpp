// The headless runner: its JSON, exit codes, data dir and refusals.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "players/Bot.h"
#include "host/ScreenNotice.h"
#include "host/Simulate.h"
#include "platform/settings/Settings.h"
#include "platform/widgets/Widgets.h"
#include "support/ScratchFiles.h"
#include "support/SceneFixture.h"
#include "support/Unprivileged.h"

namespace {
std::string FixtureContent() { return TestDataDir() + "/support/fixture_content"; }
void Write(const std::string& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}
struct RunResult {
  int code;
  std::string out, err;
};
RunResult Simulate(app::SimulateOptions o) {
  std::ostringstream out, err;
  int code = app::RunSimulate(o, out, err);
  return {code, out.str(), err.str()};
}
}  // namespace

TEST(Runner, PrintsEveryTopLevelKeyAndBootsTheLevelAfterTheStoredOne) {
  app::SimulateOptions o;
  o.game.contentDir = FixtureContent();
  o.game.dataDir = MakeTempDir("runner");
  o.seconds = 1;
  RunResult r = Simulate(o);
  ASSERT_EQ(r.code, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  for (const char* k : {"scene", "outcome", "frames", "seconds", "settings", "crowd", "santa", "ui", "timeScale",
                        "events", "log"})
    EXPECT_TRUE(j.contains(k)) << k;
  EXPECT_EQ(j["scene"], 1);
  EXPECT_EQ(j["frames"], 60);
  EXPECT_EQ(j["outcome"], "running");
  EXPECT_EQ(j["settings"]["LastLevel"], 0);
  ASSERT_GE(j["events"].size(), 2u);
  EXPECT_EQ(j["events"][0]["type"], "scene-load");
  EXPECT_EQ(j["events"][1]["index"], 1);

  // A stored "LastLevel" of 1 boots the level after it.
  Write(o.game.dataDir + "/settings.json", "{\"LastLevel\": 1}");
  r = Simulate(o);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(nlohmann::json::parse(r.out)["scene"], 2);
}

TEST(Runner, RefusalsExitWithCodeTwoAndOneLineAndLeaveTheStoreAlone) {
  std::string dir = MakeTempDir("runner");
  Write(dir + "/settings.json", "{\"Hearts\": 5}\n");
  std::string brokenContent = MakeTempDir("runner");
  ::mkdir((brokenContent + "/scenes").c_str(), 0755);
  Write(brokenContent + "/build.json", "{\"scenes\": [\"scenes/boot.json\"]}");
  Write(brokenContent + "/scenes/boot.json", "{\"objects\": [\n{\"name\": 3}\n]}");
  std::string badInput = dir + "/input.txt";
  Write(badInput, "0.5 swipe left\n0.2 swipe up\n");
  const std::string fifo = dir + "/input.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  struct Case {
    const char* what;
    std::string content, input;
    std::string message;
  } cases[] = {
      {"missing content", "/nonexistent", "", "parade: content: /nonexistent/build.json: cannot read the build list"},
      {"broken scene", brokenContent, "", "parade: scenes/boot.json: object ?: every object needs a \"name\""},
      {"bad input", FixtureContent(), badInput,
       "parade: input file " + badInput + ": input line 2: time 0.2 is before the line above"},
      {"missing input", FixtureContent(), dir + "/none.txt",
       "parade: input file " + dir + "/none.txt: cannot read it (No such file or directory)"},
      // A folder read as an empty file ran the whole frame cap; a FIFO would block.
      {"input that is a folder", FixtureContent(), dir, "parade: input file " + dir + ": not a regular file (a folder)"},
      {"input that is a FIFO", FixtureContent(), fifo, "parade: input file " + fifo + ": not a regular file"},
      {"input that is a device", FixtureContent(), "/dev/urandom", "parade: input file /dev/urandom: not a regular file"},
  };
  for (auto& c : cases) {
    app::SimulateOptions o;
    o.game.contentDir = c.content;
    o.game.dataDir = dir;
    o.inputFile = c.input;
    o.seconds = 0.1;
    RunResult r = Simulate(o);
    EXPECT_EQ(r.code, 2) << c.what;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.what;
    EXPECT_TRUE(r.out.empty()) << c.what;
    EXPECT_EQ(ReadText(dir + "/settings.json"), "{\"Hearts\": 5}\n") << c.what;
  }
}

TEST(Runner, CorruptSettingsAreKeptAsideAndTheRunGoesOnWithAWarning) {
  std::string dir = MakeTempDir("runner");
  Write(dir + "/settings.json", "{\"LastLevel\": ");
  app::SimulateOptions o;
  o.game.contentDir = FixtureContent();
  o.game.dataDir = dir;
  o.seconds = 0.1;
  RunResult r = Simulate(o);
  ASSERT_EQ(r.code, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["scene"], 1);
  // The fixture has no sounds: that warning comes first.
  ASSERT_EQ(j["log"].size(), 2u) << j["log"].dump();
  EXPECT_EQ(j["log"][1]["level"], "warning");
  EXPECT_NE(j["log"][1]["text"].get<std::string>().find("settings.corrupt"), std::string::npos);
  EXPECT_EQ(ReadText(dir + "/settings.corrupt"), "{\"LastLevel\": ");
}

TEST(Runner, InputLinesActInTheFirstFrameAtOrAfterTheirTime) {
  std::string dir = MakeTempDir("runner");
  Write(dir + "/in.txt", "0.5 press 10 10\n0.5 drag 20 20\n0.51 release\n1 quit\n");
  app::SimulateOptions o;
  o.game.contentDir = FixtureContent();
  o.inputFile = dir + "/in.txt";
  o.seconds = 5;
  RunResult r = Simulate(o);
  ASSERT_EQ(r.code, 0) << r.err;
  // quit at 1 s: frame 60 is the first with 60/60 >= 1, and it does not run.
  EXPECT_EQ(nlohmann::json::parse(r.out)["frames"], 60);
}

// A tap over a button clicks it in headless runs exactly as in the window.
TEST(Runner, APressAndReleaseOverAButtonClicksIt) {
  std::string dir = MakeTempDir("runner");
  Write(dir + "/in.txt", "0.1 press 540 960\n0.2 release\n0.3 press 10 10\n0.4 release\n");
  app::SimulateOptions o;
  o.game.contentDir = FixtureContent();
  o.inputFile = dir + "/in.txt";
  o.seconds = 1;
  RunResult r = Simulate(o);
  ASSERT_EQ(r.code, 0) << r.err;
  int clicks = 0;
  const auto report = nlohmann::json::parse(r.out);
  for (auto& e : report["events"])
    if (e["type"] == "click") {
      ++clicks;
      EXPECT_EQ(e["widget"], "okButton");
    }
  EXPECT_EQ(clicks, 1);
}

// The level's interface on every screen shape, as ui.rects reports it: the top bar at the
// top of the screen, nothing off screen, and at the win screen a dimming that covers the
// whole screen under a centred panel. The 9:16 reference keeps its canvas positions.
TEST(Runner, InterfaceFitsEveryScreenShape) {
  // The reference first: the others keep its distances to the top edge.
  const char* shapes[] = {"1080x1920", "1170x2532", "720x1280", "1640x2360", "2532x1170", "1920x1080"};
  std::map<std::string, float> referenceGap;  // canvas pixels from a box's top to the screen's
  const char* topBar[] = {"LevelText", "ProgressBar", "HeartIcon", "HeartsText", "vibrationButton"};
  using Rects = nlohmann::json;
  auto inside = [](const Rects& r, float w, float h) {
    return r[0] >= -0.5 && r[1] >= -0.5 && r[0].get<float>() + r[2].get<float>() <= w + 0.5f &&
           r[1].get<float>() + r[3].get<float>() <= h + 0.5f;
  };
  for (const char* shape : shapes) {
    SCOPED_TRACE(shape);
    int w = 0, h = 0;
    ASSERT_EQ(std::sscanf(shape, "%dx%d", &w, &h), 2);
    app::SimulateOptions o;
    o.game.contentDir = ContentDir();
    o.game.dataDir = MakeTempDir("runner");
    o.game.scene = 4;
    o.game.screenW = w;
    o.game.screenH = h;
    o.seconds = 1;
    RunResult r = Simulate(o);
    ASSERT_EQ(r.code, 0) << r.err;
    Rects rects = nlohmann::json::parse(r.out)["ui"]["rects"];
    for (const char* name : topBar) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(rects.contains(name)) << rects.dump();
      const Rects& box = rects[name];
      EXPECT_TRUE(inside(box, w, h)) << box.dump();
      EXPECT_GE(box[1].get<float>(), 0.85f * h) << box.dump();
      float gap = (h - box[1].get<float>() - box[3].get<float>()) / engine::CanvasScaleFor(engine::Vector2(w, h));
      if (!referenceGap.count(name)) referenceGap[name] = gap;
      EXPECT_NEAR(gap, referenceGap[name], 0.5) << "not at its distance to the top";
    }
    for (auto& [name, box] : rects.items()) EXPECT_TRUE(inside(box, w, h)) << name << " " << box.dump();
    if (w * 16 == h * 9) {
      const Rects& level = rects["LevelText"];
      EXPECT_NEAR(level[0].get<float>() + level[2].get<float>() / 2, 540.0f * w / 1080, 0.01);
      EXPECT_NEAR(level[1].get<float>() + level[3].get<float>() / 2, 1850.0f * h / 1920, 0.01);
    }

    o.seconds = -1;
    o.untilEnd = true;
    app::Bot bot;
    o.autopilot = &bot;
    r = Simulate(o);
    ASSERT_EQ(r.code, 0) << r.err;
    auto report = nlohmann::json::parse(r.out);
    ASSERT_EQ(report["ui"]["screen"], "win");
    rects = report["ui"]["rects"];
    ASSERT_TRUE(rects.contains("Background") && rects.contains("Panel")) << rects.dump();
    const Rects& dim = rects["Background"];
    EXPECT_LE(dim[0].get<float>(), 0.0f);
    EXPECT_LE(dim[1].get<float>(), 0.0f);
    EXPECT_GE(dim[0].get<float>() + dim[2].get<float>(), w);
    EXPECT_GE(dim[1].get<float>() + dim[3].get<float>(), h);
    const Rects& panel = rects["Panel"];
    EXPECT_TRUE(inside(panel, w, h)) << panel.dump();
    EXPECT_NEAR(panel[0].get<float>() + panel[2].get<float>() / 2, w / 2.0f, 0.5);
    EXPECT_TRUE(inside(rects["nextLevelButton"], w, h)) << rects["nextLevelButton"].dump();
  }
}

// A data folder that cannot be made says why (it said "No such file or directory").
TEST(Runner, ADataFolderThatCannotBeMadeNamesTheRealCause) {
  const std::string parent = MakeTempDir("runner");
  ASSERT_EQ(::chmod(parent.c_str(), ::geteuid() == 0 ? 0755 : 0555), 0);
  // The checkout may be readable by its owner only; the child reads a copy.
  const std::string content = ReadableCopy(FixtureContent());
  ASSERT_FALSE(content.empty());
  AsUnprivilegedUser([&] {
    app::SimulateOptions o;
    o.game.contentDir = content;
    o.game.dataDir = parent + "/data/deeper";
    o.seconds = 0.1;
    RunResult r = Simulate(o);
    return ChildCheck(r.code == 2, "exit " + std::to_string(r.code)) |
           ChildCheck(r.err == "parade: data dir " + parent + "/data/deeper: Permission denied\n", r.err);
  });
  ::chmod(parent.c_str(), 0755);
}

#include "support/ContentFolder.h"

// NEXT onto a level the loader refuses: the window showed the win screen forever and
// simulate said "won" with exit 0. Now the run ends with the loader's message (exit 2),
// the game shows it on screen, and the progress of the level won is kept.
TEST(Runner, ALevelRefusedInTheMiddleOfARunEndsItWithTheLoadersMessage) {
  struct Case {
    const char* what;
    std::string second;   // level 2's text
    const char* message;  // in the refusal
  } cases[] = {
      {"a count past its limit",
       content_folder::LevelText(R"({"prefab": "ShelfLeft", "name": "Shelf", "position": [-4, 0, 30],
           "components": [{"type": "StoreShelf", "giftSpawnCount": 10000}]})"),
       "scenes/level2.json: object Shelf: component StoreShelf: giftSpawnCount: 10000 is outside 0 to 50"},
      {"a file that stops halfway", "{\"objects\": [", "scenes/level2.json:1:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string content = content_folder::MakeContent({content_folder::LevelText("", 40), c.second});
    app::SimulateOptions o;
    o.game.contentDir = content;
    o.game.dataDir = content + "/data";
    o.levels = 2;
    app::Bot bot;
    o.autopilot = &bot;
    RunResult r = Simulate(o);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.rfind("parade: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out.substr(0, 200);
    std::map<std::string, int> stored;
    std::string error;
    ASSERT_TRUE(engine::Settings::Parse(ReadText(o.game.dataDir + "/settings.json"), stored, error)) << error;
    EXPECT_EQ(stored["LastLevel"], 1) << "the win of level 1 is kept";
    EXPECT_GT(stored["Hearts"], 0) << "and its hearts";

    // The game itself: the message on screen, over the level that stays open.
    app::Game game;
    app::GameOptions g = o.game;
    g.dataDir = content + "/data-window";
    ASSERT_TRUE(game.Boot(g, error)) << error;
    content_folder::PlayToEndScreen(game);
    ASSERT_EQ(game.screen(), app::Game::Screen::Win);
    ASSERT_TRUE(game.Click("nextLevelButton"));
    game.Frame();
    const std::string shown = app::ScreenNoticeText(game.eng());
    EXPECT_EQ(shown.rfind("This level could not be loaded: ", 0), 0u) << shown;
    EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
    EXPECT_EQ(game.eng().activeSceneIndex(), 1);
    content_folder::RemoveContent(content);
  }
}

// A settings file set aside is told to the player once, in a short line on screen that
// goes after a few seconds (a new level on the way keeps it).
TEST(Runner, StoredProgressSetAsideIsShownOnScreenOnce) {
  struct Case {
    const char* what;
    const char* settings;
    const char* shown;
  } cases[] = {
      {"corrupt file", "{\"Hearts\": 3", "Saved progress was damaged; kept as settings.corrupt. Starting afresh."},
      {"whole file: nothing to tell", "{\"Hearts\": 3}", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = MakeTempDir("runner");
    Write(dir + "/settings.json", c.settings);
    app::Game game;
    app::GameOptions o;
    o.contentDir = FixtureContent();
    o.dataDir = dir;
    std::string error;
    ASSERT_TRUE(game.Boot(o, error)) << error;
    game.Frame();
    EXPECT_EQ(app::ScreenNoticeText(game.eng()), c.shown);
    for (int f = 0; f < 60 * (app::kStartNoticeSeconds + 1); ++f) game.Frame();
    EXPECT_EQ(app::ScreenNoticeText(game.eng()), "") << "the notice stays only a few seconds";
  }
}

// A data folder whose name is not UTF-8 (any bytes are a valid Linux name) reaches the
// log through the settings warning; the report used to abort on it.
TEST(Runner, ADataFolderNamedInBytesThatAreNotUtf8KeepsTheReportWhole) {
  const std::string dir = MakeTempDir("runner") + "/bad\xff\x1b" "dir";
  ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
  Write(dir + "/settings.json", "{");
  app::SimulateOptions o;
  o.game.contentDir = FixtureContent();
  o.game.dataDir = dir;
  o.seconds = 0.1;
  RunResult r = Simulate(o);
  ASSERT_EQ(r.code, 0) << r.err;
  auto j = nlohmann::json::parse(r.out, nullptr, false);
  ASSERT_FALSE(j.is_discarded()) << r.out.substr(0, 300);
  ASSERT_EQ(j["log"].size(), 2u) << j["log"].dump();
  const std::string text = j["log"][1]["text"];  // after the fixture's missing sounds
  EXPECT_NE(text.find("bad\\xFF\\x1Bdir/settings.corrupt"), std::string::npos) << text;
}

// `--levels K` counted the levels through the event record, which stops at its cap: a
// long run then stopped pressing the end screen's button, idled and said "won" with
// exit 0. A bot that fills the record at its first frame shows it on a short run; the
// levels are still all played, and the report says how many events were left out.
TEST(Runner, CountsLevelsPastTheEventRecordsCap) {
  struct FillingBot : app::Autopilot {
    app::Bot bot;
    void BeforeFrame(app::Game& game) override {
      engine::EventLog& events = game.eng().events;
      while (events.events().size() < engine::EventLog::kMaxEvents) events.Emit("filler");
      bot.BeforeFrame(game);
    }
    void OnSceneLoaded() override { bot.OnSceneLoaded(); }
  } filling;
  const std::string content = content_folder::MakeContent({content_folder::LevelText("", 20), content_folder::LevelText("", 20)});
  app::SimulateOptions o;
  o.game.contentDir = content;
  o.game.dataDir = content + "/data";
  o.levels = 3;
  o.autopilot = &filling;
  RunResult r = Simulate(o);
  ASSERT_EQ(r.code, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["outcome"], "won");
  // Two levels won and the third (level 1 again, after the wrap) won too.
  EXPECT_EQ(j["settings"]["LevelLoop"], 1);
  EXPECT_EQ(j["scene"], 1);
  EXPECT_LT(j["frames"].get<long>(), 600L * 60) << "the run idled to the attempt cap";
  ASSERT_TRUE(j.contains("events_dropped"));
  EXPECT_GT(j["events_dropped"].get<long>(), 0);
  EXPECT_EQ(j["events"].size(), engine::EventLog::kMaxEvents);
  content_folder::RemoveContent(content);
}
