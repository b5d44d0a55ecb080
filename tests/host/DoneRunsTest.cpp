// Headless runs of the real content as a player meets it, as a whole: the
// level the runner boots from the stored progress, the crowd's swipes before and after
// Santa rides, a lost and a won level, and the first tutorial level on both passes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "host/Game.h"
#include "host/InputPlayer.h"
#include "host/Simulate.h"
#include "characters/Santa.h"
#include "crowd/Crowd.h"
#include "crowd/CrowdMovement.h"
#include "level_objects/Gift.h"
#include "platform/content/Content.h"
#include "platform/core/Input.h"
#include "platform/core/Model.h"
#include "platform/physics/Physics.h"
#include "support/ScratchFiles.h"
#include "support/SceneFixture.h"
#include "ui/Tutorial01.h"
#include "ui/Tutorial02.h"
#include "ui/Tutorial03.h"

namespace {

using nlohmann::json;

void Write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// One `parade simulate` run of the real content with a fresh data dir; `settings` is
// the text of its settings.json ("" for none) and `input` the input file's text.
json Simulate(int scene, double seconds, const std::string& settings = "", const std::string& input = "",
              bool untilEnd = false) {
  app::SimulateOptions o;
  o.game.contentDir = ContentDir();
  o.game.dataDir = MakeTempDir("done");
  o.game.scene = scene;
  if (!settings.empty()) Write(o.game.dataDir + "/settings.json", settings);
  if (!input.empty()) {
    o.inputFile = o.game.dataDir + "/input.txt";
    Write(o.inputFile, input);
  }
  o.seconds = untilEnd ? -1 : seconds;
  o.untilEnd = untilEnd;
  std::ostringstream out, err;
  const int code = app::RunSimulate(o, out, err);
  std::error_code ec;
  std::filesystem::remove_all(o.game.dataDir, ec);
  EXPECT_EQ(code, 0) << err.str();
  if (code != 0) return json::object();
  return json::parse(out.str());
}

std::vector<json> Events(const json& report, const std::string& type) {
  std::vector<json> out;
  for (const json& e : report["events"])
    if (e["type"] == type) out.push_back(e);
  return out;
}

int LevelCount() {
  engine::Content content;
  std::string err;
  if (!content.Open(ContentDir(), err)) return 0;
  return content.sceneCount() - 1;
}

// Build indices of the levels without a tutorial component, in build order.
std::vector<int> PlainLevels() {
  std::vector<int> out;
  for (int i = 1; i <= LevelCount(); ++i) {
    TestGame g;
    if (!g.LoadContentScene(i).empty()) continue;
    engine::Engine& e = g.eng();
    if (e.FindObjectOfType<Crowd>() && !e.FindObjectOfType<Tutorial01>() && !e.FindObjectOfType<Tutorial02>() &&
        !e.FindObjectOfType<Tutorial03>())
      out.push_back(i);
  }
  return out;
}

// The build index of the first level of the build that carries Tutorial01, or -1.
int Tutorial01Level() {
  for (int i = 1; i <= LevelCount(); ++i) {
    TestGame g;
    if (g.LoadContentScene(i).empty() && g.eng().FindObjectOfType<Tutorial01>()) return i;
  }
  return -1;
}

// A game booted on the real content and stepped frame by frame with an input file, for
// checks between the frames that a report at the end cannot show.
class LiveRun {
 public:
  LiveRun(int scene, const std::string& input) : player_(Parse(input)) {
    app::GameOptions o;
    o.contentDir = ContentDir();
    o.dataDir = dataDir_.path;
    o.scene = scene;
    std::string err;
    booted_ = game_.Boot(o, err);
    EXPECT_TRUE(booted_) << err;
  }

  bool booted() const { return booted_; }
  void Frame() {
    player_.BeforeFrame(game_, game_.frame());
    game_.Frame();
  }
  // Frame index of the frame that ran last.
  long last() const { return game_.frame() - 1; }
  engine::Engine& eng() { return game_.eng(); }
  app::Game& game() { return game_; }
  Crowd* crowd() { return eng().FindObjectOfType<Crowd>(); }
  // Frame of the first event of this type, or -1.
  long EventFrame(const std::string& type) {
    for (const engine::Event& e : game_.eng().events.events())
      if (e.type == type) return e.frame;
    return -1;
  }

 private:
  static std::vector<engine::InputLine> Parse(const std::string& text) {
    std::vector<engine::InputLine> lines;
    std::string err;
    EXPECT_TRUE(engine::ParseInputScript(text, lines, err)) << err;
    return lines;
  }
  // Declared first, so the folder goes after the game that writes into it.
  struct Folder {
    std::string path = MakeTempDir("done");
    ~Folder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  } dataDir_;
  app::Game game_;
  app::InputPlayer player_;
  bool booted_ = false;
};

std::string Seconds(double s) {
  std::ostringstream o;
  o << s;
  return o.str();
}

}  // namespace

// The runner boots the level after the stored "LastLevel", wrapping (and counting the
// loop) past the last level; the report names it and the start report says level 1.
TEST(DoneFlow, SimulateBootsTheLevelAfterTheStoredOneAndReportsItsStart) {
  const int L = LevelCount();
  ASSERT_GE(L, 2);
  struct Case {
    std::string settings;
    int scene;
    std::string levelText;
    int loops;
  };
  const Case cases[] = {
      {"", 1, "Level 1", 0},
      {"{\"LastLevel\": 1}", 2, "Level 2", 0},
      {"{\"LastLevel\": " + std::to_string(L) + "}", 1, "Level " + std::to_string(L + 1), 1},
      {"{\"LastLevel\": " + std::to_string(L + 5) + "}", 1, "Level " + std::to_string(L + 6), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings.empty() ? std::string("empty data dir") : c.settings);
    const json j = Simulate(-1, 1, c.settings);
    ASSERT_FALSE(j.empty());
    EXPECT_EQ(j["scene"], c.scene);
    EXPECT_EQ(j["ui"]["levelText"], c.levelText);
    EXPECT_EQ(j["settings"]["LevelLoop"], c.loops);
    const std::vector<json> starts = Events(j, "level-start-report");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0]["level"], 1);
    // Every crowd key the report promises is there.
    for (const char* k : {"lane", "x", "z", "children", "firstFloor", "secondFloor", "seatFloor", "withSanta",
                          "reachedFinal"})
      EXPECT_TRUE(j["crowd"].contains(k)) << "crowd." << k;
    for (const char* k : {"state", "leftHand", "rightHand"}) EXPECT_TRUE(j["santa"].contains(k)) << "santa." << k;
    for (const char* k : {"screen", "levelText", "progressFill", "heartsText", "vibrationIcon", "hint"})
      EXPECT_TRUE(j["ui"].contains(k)) << "ui." << k;
    for (const char* k : {"LastLevel", "LevelLoop", "Hearts", "Vibration"})
      EXPECT_TRUE(j["settings"].contains(k)) << "settings." << k;
  }
}

// The vibration button of the real level switches every haptic impact of the run off:
// pickups (light), the bomb and the children's obstacle hits (heavy).
TEST(DoneFlow, TheVibrationButtonSilencesPickupsBombsAndHits) {
  const std::vector<int> plain = PlainLevels();
  ASSERT_FALSE(plain.empty());
  const std::string lanes = "2.0 swipe left\n4.7 swipe right\n7.0 swipe right\n";
  auto count = [](const json& j, const char* strength) {
    int n = 0;
    for (const json& e : Events(j, "haptic")) n += e["strength"] == strength;
    return n;
  };
  const json on = Simulate(plain.front(), -1, "", lanes, /*untilEnd=*/true);
  const json off = Simulate(plain.front(), -1, "", "0.5 click vibrationButton\n" + lanes, /*untilEnd=*/true);
  ASSERT_FALSE(on.empty());
  ASSERT_FALSE(off.empty());
  EXPECT_GT(count(on, "light"), 0);
  EXPECT_GT(count(on, "heavy"), 0);
  EXPECT_EQ(Events(off, "click").size(), 1u);
  EXPECT_EQ(off["settings"]["Vibration"], 1);
  EXPECT_EQ(off["ui"]["vibrationIcon"], "off");
  EXPECT_EQ(Events(off, "pickup").size(), Events(on, "pickup").size());
  EXPECT_TRUE(Events(off, "haptic").empty());
}

// Before Santa rides, a swipe right is refused: lane 1 stays, no lane change, and the
// crowd nudges out by its trySlideXDistance and back over 0.1 s each. A swipe up
// meanwhile puts children on the second floor and the seat on floor 1.
TEST(DoneCrowd, BeforeSantaRidesASwipeRightNudgesAndASwipeUpBuildsTheSecondFloor) {
  const std::vector<int> plain = PlainLevels();
  ASSERT_FALSE(plain.empty()) << "no level without a tutorial";
  const int level = plain.front();
  SCOPED_TRACE("level " + std::to_string(level));
  // The first swipe after the detector's start-of-level cooldown.
  double cooldown = 0;
  float nudge = 0;
  {
    TestGame g;
    ASSERT_EQ(g.LoadContentScene(level), "");
    cooldown = g.eng().FindObjectOfType<Crowd>()->DelayBetweenSwipes();
    nudge = g.eng().FindObjectOfType<CrowdMovement>()->trySlideXDistance;
  }
  const double t = cooldown + 0.1;
  const std::string input = Seconds(t) + " swipe right\n" + Seconds(t + 0.2) + " swipe up\n";

  LiveRun run(level, input);
  ASSERT_TRUE(run.booted());
  const float x0 = run.crowd()->transform().position().x;
  long swipeFrame = -1;
  std::vector<float> xs;  // crowd x in the frames from the swipe on
  for (int f = 0; f < 120; ++f) {
    run.Frame();
    if (swipeFrame < 0 && run.EventFrame("swipe") >= 0) {
      swipeFrame = run.EventFrame("swipe");
      ASSERT_EQ(swipeFrame, run.last());
      ASSERT_FALSE(run.crowd()->WithSanta()) << "Santa must still wait when the swipe is made";
    }
    if (swipeFrame >= 0) xs.push_back(run.crowd()->transform().position().x);
  }
  ASSERT_GE(xs.size(), 12u);
  // Out in the frames 0.1 s long from the swipe's frame, back 0.1 s later.
  EXPECT_NEAR(xs[5], x0 + nudge, 1e-3f);
  EXPECT_NEAR(xs[11], x0, 1e-3f);
  EXPECT_LE(*std::max_element(xs.begin(), xs.end()), x0 + nudge + 1e-3f);
  EXPECT_EQ(run.crowd()->GetCrowdMovement()->CurrentLane(), 1);

  const json j = Simulate(level, t + 0.5, "", input);
  ASSERT_FALSE(j.empty());
  const std::vector<json> swipes = Events(j, "swipe");
  ASSERT_EQ(swipes.size(), 2u);
  EXPECT_EQ(swipes[0]["dir"], "right");
  EXPECT_EQ(swipes[1]["dir"], "up");
  EXPECT_TRUE(Events(j, "lane-change").empty());
  EXPECT_EQ(j["crowd"]["lane"], 1);
  EXPECT_EQ(j["crowd"]["withSanta"], false);
  EXPECT_GT(j["crowd"]["secondFloor"].get<int>(), 0);
  EXPECT_EQ(j["crowd"]["seatFloor"], 1);
  const std::vector<json> seats = Events(j, "seat-floor");
  ASSERT_FALSE(seats.empty());
  EXPECT_EQ(seats.back()["floor"], 1);

  // Run on: the crowd reaches Santa, who rides it on the upper seat.
  const json later = Simulate(level, t + 3, "", input);
  ASSERT_FALSE(later.empty());
  EXPECT_EQ(later["santa"]["state"], "riding");
  EXPECT_EQ(later["crowd"]["withSanta"], true);
}

// A level that the crowd runs straight through and loses: Santa falls and drops his
// gifts, and the lose screen shows in the 60th frame counted from the loss frame, at
// any time scale (the delayed call runs in real time and counts the loss frame).
TEST(DoneSanta, ALostLevelShowsTheFallAndTheLoseScreenOneSecondLater) {
  int level = -1;
  json report;
  for (int l : PlainLevels()) {
    report = Simulate(l, -1, "", "", /*untilEnd=*/true);
    if (!report.empty() && report["outcome"] == "lost") {
      level = l;
      break;
    }
  }
  ASSERT_GE(level, 0) << "no plain level is lost by running straight down the middle lane";
  SCOPED_TRACE("level " + std::to_string(level));
  EXPECT_EQ(report["santa"]["state"], "dead");
  EXPECT_EQ(report["crowd"]["children"], 0);
  const std::vector<json> finish = Events(report, "level-finish-report");
  ASSERT_EQ(finish.size(), 1u);
  EXPECT_EQ(finish[0]["win"], false);
  const std::vector<json> screens = Events(report, "screen");
  ASSERT_FALSE(screens.empty());
  EXPECT_EQ(screens.back()["name"], "lose");
  EXPECT_EQ(screens.back()["frame"].get<long>() - finish[0]["frame"].get<long>(), 59);

  struct Case {
    const char* what;
    float before, after;  // time scale until the loss, and from the loss on
  };
  const Case cases[] = {{"full speed", 1, 1}, {"slow motion", 0.5f, 0.5f}, {"paused at the loss", 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LiveRun run(level, "");
    ASSERT_TRUE(run.booted());
    run.eng().time.timeScale = c.before;
    long lost = -1;
    for (int f = 0; f < 120 * 60 && lost < 0; ++f) {
      run.Frame();
      lost = run.EventFrame("level-finish-report");
    }
    ASSERT_GE(lost, 0);
    run.eng().time.timeScale = c.after;
    Santa* santa = run.eng().FindObjectOfType<Santa>();
    ASSERT_NE(santa, nullptr);
    EXPECT_STREQ(santa->StateName(), "dead");
    while (run.game().screen() != app::Game::Screen::Lose && run.last() < lost + 120) run.Frame();
    EXPECT_EQ(run.last() - lost, 59);
    if (c.after > 0) {
      // By now the fall has dropped its gifts, thrown by physics.
      std::vector<Gift*> gifts;
      run.eng().FindObjectsOfType(gifts);
      int dropped = 0;
      for (Gift* g : gifts)
        if (g->collisionRigidbody && !g->collisionRigidbody->isKinematic && !g->transform().parent()) ++dropped;
      EXPECT_GE(dropped, santa->spawnGiftCountOnLose);
    }
  }
}

// The playable level run to its end with a few lane changes: won, with items on the
// progress bar, pickups, hearts counted and the win reported.
TEST(DoneFinale, APlayedLevelIsWonWithPickupsHeartsAndTheWinReport) {
  const std::vector<int> plain = PlainLevels();
  ASSERT_FALSE(plain.empty());
  const int level = plain.front();
  SCOPED_TRACE("level " + std::to_string(level));
  // Over to the left shelves once Santa rides, back to the middle and on to the right.
  const json j = Simulate(level, -1, "", "2.0 swipe left\n4.7 swipe right\n7.0 swipe right\n", /*untilEnd=*/true);
  ASSERT_FALSE(j.empty());
  EXPECT_EQ(j["outcome"], "won");
  EXPECT_GT(j["ui"]["progressFill"].get<double>(), 0.0);
  EXPECT_FALSE(Events(j, "pickup").empty());
  EXPECT_FALSE(Events(j, "heart-counted").empty());
  const std::vector<json> finish = Events(j, "level-finish-report");
  ASSERT_EQ(finish.size(), 1u);
  EXPECT_EQ(finish[0]["win"], true);
  EXPECT_EQ(j["ui"]["screen"], "win");
  EXPECT_EQ(j["crowd"]["reachedFinal"], true);
}

// The first tutorial level from an empty data dir: each step pauses the game, and the
// asked swipe, made once its gate has opened, ends it with the time scale back at 1.
// With "LevelLoop" 1 the same run never pauses. The swipe times are found from the
// hints the runs show, so the check follows wherever the steps sit on the road.
TEST(DoneTutorial, BothStepsOfTheFirstTutorialEndAndTheSecondPassNeverPauses) {
  const int level = Tutorial01Level();
  ASSERT_GE(level, 1) << "no level carries Tutorial01";
  auto hintFrame = [](const json& j, const char* name) -> long {
    for (const json& e : Events(j, "hint"))
      if (e["name"] == name) return e["frame"].get<long>();
    return -1;
  };
  // The gate opens 0.5 s after the pause; swipe a little later.
  auto swipeAt = [](long frame) { return Seconds(static_cast<double>(frame) / 60.0 + 0.6); };

  const json first = Simulate(level, 30);
  const long left = hintFrame(first, "left");
  ASSERT_GE(left, 0) << "the first step never paused";
  EXPECT_EQ(first["timeScale"], 0.0) << "without the swipe the game waits";
  std::string input = swipeAt(left) + " swipe left\n";
  const json second = Simulate(level, 60, "", input);
  const long right = hintFrame(second, "right");
  ASSERT_GE(right, 0) << "the second step never paused";
  input += swipeAt(right) + " swipe right\n";

  const json done = Simulate(level, static_cast<double>(right) / 60.0 + 3, "", input);
  ASSERT_FALSE(done.empty());
  std::vector<double> ramps;
  for (const json& e : Events(done, "time-scale")) ramps.push_back(e["value"].get<double>());
  EXPECT_EQ(ramps, (std::vector<double>{0, 1, 0, 1}));
  EXPECT_EQ(done["timeScale"], 1.0);
  EXPECT_EQ(done["ui"]["hint"], "none");
  EXPECT_EQ(done["crowd"]["lane"], 1);  // left at step 1, right again at step 2

  const json again = Simulate(level, static_cast<double>(right) / 60.0 + 3, "{\"LevelLoop\": 1}", input);
  ASSERT_FALSE(again.empty());
  EXPECT_TRUE(Events(again, "time-scale").empty());
  EXPECT_TRUE(Events(again, "hint").empty());
  EXPECT_EQ(again["timeScale"], 1.0);
}

// A player dodging two lanes, or lifting Santa and setting him down again, swipes twice
// within a third of a second: the crowd's cooldown must take the second swipe too.
TEST(DoneCrowd, TwoSwipesAThirdOfASecondApartAreBothTaken) {
  const std::vector<int> plain = PlainLevels();
  ASSERT_FALSE(plain.empty());
  const int level = plain.front();
  struct Case {
    const char* what;
    std::string input;
    std::vector<int> lanes;   // lane-change events, in order
    std::vector<int> floors;  // seat-floor events after the start, in order
  };
  // Santa rides from about 1.5 s on; the first shelf is reached after 3.3 s.
  const Case cases[] = {
      {"two lanes to the right", "2.0 swipe left\n2.6 swipe right\n2.9 swipe right\n", {0, 1, 2}, {}},
      {"there and back", "2.0 swipe left\n2.3 swipe right\n", {0, 1}, {}},
      {"up and down again", "2.0 swipe up\n2.3 swipe down\n", {}, {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const json j = Simulate(level, 3.3, "", c.input);
    ASSERT_FALSE(j.empty());
    const size_t swipes = std::count(c.input.begin(), c.input.end(), '\n');
    EXPECT_EQ(Events(j, "swipe").size(), swipes);
    std::vector<int> lanes, floors;
    for (const json& e : Events(j, "lane-change")) lanes.push_back(e["lane"].get<int>());
    for (const json& e : Events(j, "seat-floor"))
      if (e["frame"].get<long>() > 60) floors.push_back(e["floor"].get<int>());
    EXPECT_EQ(lanes, c.lanes);
    EXPECT_EQ(floors, c.floors);
  }
}

// Tools tell from a pickup which lane the item was in: its object name and world x.
TEST(DoneFlow, PickupEventsNameTheItemAndItsWorldX) {
  const std::vector<int> plain = PlainLevels();
  ASSERT_FALSE(plain.empty());
  // Over to the left shelves once Santa rides: the first pickups are theirs.
  const json j = Simulate(plain.front(), 6, "", "2.0 swipe left\n");
  const std::vector<json> pickups = Events(j, "pickup");
  ASSERT_FALSE(pickups.empty());
  for (const json& p : pickups) {
    ASSERT_TRUE(p.contains("name") && p["name"].is_string()) << p;
    EXPECT_FALSE(p["name"].get<std::string>().empty()) << p;
    ASSERT_TRUE(p.contains("x") && p["x"].is_number()) << p;
  }
  EXPECT_NEAR(pickups.front()["x"].get<double>(), -4.0, 0.5) << pickups.front();
}

// A refused swipe up or down answers with a short hop or dip of Santa's model, which
// moves nothing else: the same run without the refused swipe ends in the same state.
TEST(DoneCrowd, ARefusedFloorChangeBouncesSantasModelAndChangesNothingElse) {
  const std::vector<int> plain = PlainLevels();
  ASSERT_FALSE(plain.empty());
  const int level = plain.front();
  struct Case {
    const char* what;
    std::string before;  // the swipes that are taken
    double refusedAt;
    const char* refused;
    bool up;
  };
  const Case cases[] = {
      {"up while Santa rides the upper seat", "2.0 swipe up\n", 2.6, "up", true},
      {"down while he rides the lower seat", "", 2.0, "down", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto finalState = [&](const std::string& input, float& lowest, float& highest, long& settledFrame) {
      LiveRun run(level, input);
      EXPECT_TRUE(run.booted());
      lowest = highest = 0;
      settledFrame = -1;
      for (int f = 0; f < 200; ++f) {
        run.Frame();
        Santa* santa = run.eng().FindObjectOfType<Santa>();
        const float y = santa->gameObject().GetComponent<engine::Model>()->offset.y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
        if (y != 0) settledFrame = -1;
        else if (settledFrame < 0 && (lowest != 0 || highest != 0)) settledFrame = run.last();
      }
      Crowd* crowd = run.crowd();
      const engine::Vector3 s = run.eng().FindObjectOfType<Santa>()->transform().position();
      return std::vector<double>{crowd->transform().position().x, crowd->transform().position().z,
                                 static_cast<double>(crowd->FirstFloorCount()),
                                 static_cast<double>(crowd->SecondFloorCount()),
                                 static_cast<double>(crowd->SantaPointFloor()), s.x, s.y, s.z};
    };
    float lo = 0, hi = 0, quietLo = 0, quietHi = 0;
    long settled = -1, quietSettled = -1;
    const std::vector<double> bounced =
        finalState(c.before + Seconds(c.refusedAt) + " swipe " + c.refused + "\n", lo, hi, settled);
    const std::vector<double> quiet = finalState(c.before, quietLo, quietHi, quietSettled);
    EXPECT_EQ(bounced, quiet);
    EXPECT_EQ(quietLo, 0.0f);
    EXPECT_EQ(quietHi, 0.0f);
    if (c.up) {
      EXPECT_GT(hi, 0.1f);
      EXPECT_EQ(lo, 0.0f);
    } else {
      EXPECT_LT(lo, -0.05f);
      EXPECT_EQ(hi, 0.0f);
    }
    // Back in place within a quarter of a second of the swipe.
    ASSERT_GE(settled, 0) << "the model never came back";
    EXPECT_LE(static_cast<double>(settled) / 60.0, c.refusedAt + 0.3);
  }
}
