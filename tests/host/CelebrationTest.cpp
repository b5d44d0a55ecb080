// The children's cheers and the finale's confetti: each starts in the frame of the
// moment it answers, gentle motion keeps the cheer short and drops the hop and the
// confetti, and none of it changes the run the game computes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/Simulate.h"
#include "players/Bot.h"
#include "support/SceneFixture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json Simulate(int scene, bool gentle) {
  char tmpl[] = "/tmp/parade-celebration-XXXXXX";
  const char* dir = mkdtemp(tmpl);
  EXPECT_NE(dir, nullptr);
  if (!dir) return json();
  app::SimulateOptions o;
  o.game.contentDir = ContentDir();
  o.game.dataDir = dir;
  o.game.scene = scene;
  o.game.seed = 7;
  o.game.systemPrefersReducedMotion = gentle;
  app::Bot bot;
  o.autopilot = &bot;
  o.untilEnd = true;
  std::ostringstream out, err;
  const int code = app::RunSimulate(o, out, err);
  EXPECT_EQ(code, 0) << err.str();
  fs::remove_all(dir);
  return code == 0 ? json::parse(out.str()) : json();
}

// Everything but the presentation events (gentle motion also drops shakes and
// flashes): what the game computed.
json Played(const json& j) {
  static const std::set<std::string> presentation = {"popup", "shake", "flash", "banner",
                                                     "wobble", "cheer", "confetti"};
  json events = json::array();
  for (const json& e : j["events"])
    if (!presentation.count(e["type"].get<std::string>())) events.push_back(e);
  return {{"events", events}, {"digest", j["digest"]}, {"crowd", j["crowd"]}, {"outcome", j["outcome"]}};
}

std::vector<long> Frames(const json& j, const std::string& type) {
  std::vector<long> frames;
  for (const json& e : j["events"])
    if (e["type"] == type) frames.push_back(e["frame"].get<long>());
  return frames;
}

}  // namespace

TEST(Celebration, CheersAndConfettiAnswerTheirMomentsAndChangeNothingElse) {
  // Levels with spawners on the bot's way; 4 is the one the screenshots show.
  for (int scene : {4, 6}) {
    SCOPED_TRACE(scene);
    const json loud = Simulate(scene, false), gentle = Simulate(scene, true);
    ASSERT_FALSE(loud.is_null());
    ASSERT_FALSE(gentle.is_null());
    ASSERT_EQ(loud["outcome"], "won");
    EXPECT_EQ(Played(loud), Played(gentle));

    // One cheer right after each child a spawner adds; children the level starts
    // with do not cheer.
    std::vector<long> joined;
    for (const json& e : loud["events"])
      if (e["type"] == "child-joined" && e.value("spawner", false)) joined.push_back(e["frame"].get<long>());
    ASSERT_FALSE(joined.empty()) << "the bot meets no spawner in this level any more";
    EXPECT_EQ(Frames(loud, "cheer"), joined);
    EXPECT_EQ(Frames(gentle, "cheer"), joined);
    for (const json& e : loud["events"]) {
      if (e["type"] != "cheer") continue;
      EXPECT_TRUE(e["hop"].get<bool>());
      EXPECT_GT(e["seconds"].get<double>(), 0.5);
    }
    for (const json& e : gentle["events"]) {
      if (e["type"] != "cheer") continue;
      EXPECT_FALSE(e["hop"].get<bool>()) << "gentle motion cheers on the spot";
      EXPECT_LT(e["seconds"].get<double>(), 0.3);
    }

    // The confetti bursts once, in the frame the gifts go out and the level is won;
    // with gentle motion there is none.
    std::vector<long> won;
    for (const json& e : loud["events"])
      if (e["type"] == "level-finish-report" && e["win"] == true) won.push_back(e["frame"].get<long>());
    ASSERT_EQ(won.size(), 1u);
    EXPECT_EQ(Frames(loud, "confetti"), won);
    EXPECT_TRUE(Frames(gentle, "confetti").empty());
  }
}
