// The human-like bot: the same seed plays the same game, and it knows nothing of the
// road beyond its reaction distance.
#include <gtest/gtest.h>

#include <algorithm>

#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "players/Bot.h"
#include "host/Game.h"
#include "players/HumanBot.h"
#include "players/HumanRuns.h"
#include "checks/Validate.h"
#include "crowd/Crowd.h"
#include "crowd/CrowdMovement.h"
#include "support/SceneFixture.h"

#include "support/ContentFolder.h"

namespace {

// A gate in the middle lane that outlasts the crowd: hitting it loses the level.
const char* kGate =
    R"({"prefab": "Gate", "name": "G", "position": [0, 0, 30], "components": [{"type": "Gate", "health": 99}]})";
// The near end of the gate's hit volume (depth 0.5, scaled by 1.2).
constexpr float kGateNearZ = 30 - 0.3f;

// A human that reacts without spread, judges distances right and never slips, so only
// its view decides.
app::HumanProfile Sharp(float reactionDistance) {
  app::HumanProfile p;
  p.reactionDistance = reactionDistance;
  p.reactionSpread = 0;
  p.distanceError = 0;
  p.lateShare = 0;
  p.missShare = 0;
  return p;
}

struct ViewCase {
  const char* name;
  bool human;
  float reactionDistance;
  bool dodges;
};

void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

class HumanView : public ::testing::TestWithParam<ViewCase> {};

TEST_P(HumanView, AnObjectBeyondTheReactionDistanceIsNotSeen) {
  const ViewCase& c = GetParam();
  const std::string dir = content_folder::MakeContent({content_folder::LevelText(kGate, 50)});
  app::Game game;
  app::GameOptions o;
  o.contentDir = dir;
  o.scene = 1;
  std::string err;
  ASSERT_TRUE(game.Boot(o, err)) << err;
  std::unique_ptr<app::Bot> bot;
  if (c.human) bot = std::make_unique<app::HumanBot>(7, Sharp(c.reactionDistance));
  else bot = std::make_unique<app::Bot>();
  float firstSwipeZ = std::numeric_limits<float>::infinity();
  for (int f = 0; f < 30 * 60 && game.screen() == app::Game::Screen::InGame; ++f) {
    bot->BeforeFrame(game);
    game.Frame();
    Crowd* crowd = game.eng().FindObjectOfType<Crowd>();
    if (crowd && crowd->transform().position().z > kGateNearZ + 3) break;
    if (crowd && game.eng().events.Count("swipe") > 0 && firstSwipeZ > 1e9f)
      firstSwipeZ = crowd->transform().position().z;
  }
  content_folder::RemoveContent(dir);
  const int lost = game.eng().events.Count("child-left");
  if (c.dodges) {
    EXPECT_EQ(lost, 0);
  } else {
    EXPECT_GT(lost, 0) << "the gate came into view too late to be dodged";
  }
  // The road before the gate asks nothing, so no swipe comes before the gate is seen.
  if (c.human) {
    EXPECT_GE(firstSwipeZ, kGateNearZ - c.reactionDistance);
  }
}

INSTANTIATE_TEST_SUITE_P(Bots, HumanView,
                         ::testing::Values(ViewCase{"PerfectBotDodges", false, 0, true},
                                           ViewCase{"HumanSeeingFarDodges", true, 16, true},
                                           ViewCase{"HumanSeeingTooLateHits", true, 1.5f, false}),
                         [](const ::testing::TestParamInfo<ViewCase>& i) { return std::string(i.param.name); });

// Two levels where slips cost children: a gate that takes the crowd, and a spawner.
std::string MeasuredContent() {
  return content_folder::MakeContent(
      {content_folder::LevelText(std::string(kGate) + R"(,
         {"prefab": "Gate", "name": "G2", "position": [-2, 0, 42], "components": [{"type": "Gate", "health": 2}]})",
                              60),
       content_folder::LevelText(
           R"({"prefab": "Spawner", "name": "S", "position": [2, 0, 26], "components": [{"type": "Spawner", "childrenToSpawn": [0, 1, 2]}]},
              {"prefab": "Baskets", "name": "B", "position": [2, 0, 40], "components": [{"type": "Baskets", "health": 2}]})",
           60)});
}

std::string ValidateJson(const std::string& dir, int humanRuns, int jobs = 0, bool band = false) {
  app::ValidateOptions o;
  o.contentDir = dir;
  o.humanRuns = humanRuns;
  o.json = true;
  o.jobs = jobs;
  o.band = band;
  std::ostringstream out, err;
  EXPECT_EQ(app::RunValidate(o, out, err), 0) << out.str() << err.str();
  return out.str();
}

TEST(HumanBot, TheSameSeedsGiveTheSameJson) {
  const std::string dir = MeasuredContent();
  const std::string first = ValidateJson(dir, 6);
  const std::string second = ValidateJson(dir, 6);
  EXPECT_EQ(first, second);
  const nlohmann::json rows = nlohmann::json::parse(first);
  ASSERT_EQ(rows.size(), 2u);
  for (const auto& r : rows) {
    EXPECT_EQ(r["result"], "won");
    for (const char* key : {"level", "scene", "progress", "hearts", "children", "seconds"})
      EXPECT_TRUE(r.contains(key)) << key;
    const double share = r["human_won_share"].get<double>();
    EXPECT_GE(share, 0.0);
    EXPECT_LE(share, 1.0);
    // A share of six runs is a whole number of sixths.
    EXPECT_NEAR(share * 6, std::round(share * 6), 1e-9);
    EXPECT_GE(r["human_children"].get<double>(), 0.0);
  }
  // One run's outcome depends on its seed alone, not on the worker that played it.
  const app::HumanRun a = app::PlayHumanLevel(dir, 2, 3), b = app::PlayHumanLevel(dir, 2, 3);
  EXPECT_EQ(a.won, b.won);
  EXPECT_EQ(a.children, b.children);
  content_folder::RemoveContent(dir);
}

// The runs are shared out over however many workers: one worker or eight, the same
// JSON, band and outcomes included; each outcome string holds a letter a seed, and the
// share and its interval agree with it.
TEST(HumanBot, OneWorkerAndEightGiveTheSameJson) {
  const std::string dir = MeasuredContent();
  const std::string one = ValidateJson(dir, 8, 1, true);
  const std::string eight = ValidateJson(dir, 8, 8, true);
  content_folder::RemoveContent(dir);
  EXPECT_EQ(one, eight);
  for (const auto& r : nlohmann::json::parse(one)) {
    const std::string outcomes = r["human_outcomes"].get<std::string>();
    ASSERT_EQ(outcomes.size(), 8u);
    EXPECT_EQ(outcomes.find_first_not_of("WL"), std::string::npos) << outcomes;
    const double won = static_cast<double>(std::count(outcomes.begin(), outcomes.end(), 'W'));
    EXPECT_DOUBLE_EQ(r["human_won_share"].get<double>(), won / 8);
    const double low = r["human_won_ci"][0].get<double>(), high = r["human_won_ci"][1].get<double>();
    EXPECT_LE(low, won / 8);
    EXPECT_GE(high, won / 8);
    for (const char* key : {"human_won_share_careless", "human_won_share_careful"})
      EXPECT_TRUE(r[key].is_number()) << key;
  }
}

// The Wilson interval at the points a reader checks by hand.
TEST(HumanBot, WilsonIntervalsOfKnownShares) {
  struct Case {
    int won, runs;
    double low, high;
  } cases[] = {
      {0, 10, 0.0, 0.2775},
      {10, 10, 0.7225, 1.0},
      {5, 10, 0.2366, 0.7634},
      {500, 1000, 0.4691, 0.5309},
      {950, 1000, 0.9346, 0.9619},
  };
  for (const Case& c : cases) {
    double low = 0, high = 0;
    app::WilsonInterval(c.won, c.runs, low, high);
    EXPECT_NEAR(low, c.low, 5e-4) << c.won << " of " << c.runs;
    EXPECT_NEAR(high, c.high, 5e-4) << c.won << " of " << c.runs;
  }
}

// Neighbouring seeds must not share a stream of draws: with a state made linearly
// from the seed, seed s + 1 was seed s one draw on, and runs of neighbouring seeds
// repeated each other. No seed's start lies within a million draws of another's.
TEST(HumanBot, NeighbouringSeedsStartFarApartInTheStreamOfDraws) {
  constexpr uint64_t kStep = 0x9E3779B97F4A7C15ull;
  // kStep is odd, so it has an inverse modulo 2^64 (Newton's iteration).
  uint64_t inverse = kStep;
  for (int i = 0; i < 6; ++i) inverse *= 2 - kStep * inverse;
  ASSERT_EQ(kStep * inverse, 1u);
  for (uint64_t s = 1; s <= 2000; ++s) {
    const uint64_t draws = (app::HumanSeedState(s + 1) - app::HumanSeedState(s)) * inverse;
    const uint64_t apart = std::min(draws, 0 - draws);
    EXPECT_GT(apart, 1000000u) << "seeds " << s << " and " << s + 1;
  }
}

TEST(HumanBot, WithoutHumanRunsTheJsonHasNoHumanColumns) {
  const std::string dir = MeasuredContent();
  const nlohmann::json rows = nlohmann::json::parse(ValidateJson(dir, 0));
  content_folder::RemoveContent(dir);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_FALSE(rows[0].contains("human_won_share"));
  EXPECT_EQ(rows[1]["level"], 2);
}

}  // namespace
