// A headless run is a function of its seed and input: two runs of every level of the
// build with the same seed and input file report byte-identical JSON. The runs share
// one process, so state left behind by the first run (a class-wide instance, a
// static counter) shows up as a difference too.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "players/Bot.h"
#include "host/Simulate.h"
#include "hardening/HardeningSupport.h"
#include "support/SceneFixture.h"

namespace {

// Swipes in every direction and a hand-made drag, spread over a level's length (the
// run stops 3 s after the end screen, so later lines may never act).
std::string InputScript() {
  std::ostringstream s;
  const char* dirs[] = {"left", "up", "right", "right", "down", "left", "up", "down"};
  double t = 0.8;
  for (int i = 0; i < 80; ++i, t += 0.9) s << t << " swipe " << dirs[i % 8] << "\n";
  s << t << " press 540 900\n" << t + 0.02 << " drag 300 900\n" << t + 0.05 << " release\n";
  return s.str();
}

struct Report {
  int code;
  std::string out, err;
};

Report Simulate(int scene, uint64_t seed, const std::string& input, bool autoplay) {
  app::SimulateOptions o;
  o.game.contentDir = ContentDir();
  o.game.dataDir = hardening::TempDir();
  o.game.seed = seed;
  o.game.scene = scene;
  o.inputFile = input;
  o.untilEnd = true;
  app::Bot bot;
  if (autoplay) o.autopilot = &bot;
  std::ostringstream out, err;
  int code = app::RunSimulate(o, out, err);
  return {code, out.str(), err.str()};
}

// The first line at which two reports part, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::vector<std::string> la = hardening::Lines(a), lb = hardening::Lines(b);
  for (size_t i = 0; i < la.size() && i < lb.size(); ++i)
    if (la[i] != lb[i]) return "line " + std::to_string(i + 1) + ":\n  " + la[i] + "\n  " + lb[i];
  return "one report is longer (" + std::to_string(la.size()) + " vs " + std::to_string(lb.size()) + " lines)";
}

// Two runs of one level with the same seed: the reports must be byte-identical.
void ExpectIdenticalRuns(int level, const std::string& input, bool autoplay) {
  const uint64_t seed = 7000 + static_cast<uint64_t>(level);
  Report a = Simulate(level, seed, input, autoplay);
  Report b = Simulate(level, seed, input, autoplay);
  ASSERT_EQ(a.code, 0) << a.err;
  ASSERT_EQ(b.code, 0) << b.err;
  auto j = nlohmann::json::parse(a.out, nullptr, false);
  ASSERT_FALSE(j.is_discarded()) << "the report is not JSON";
  EXPECT_EQ(j["scene"], level);
  EXPECT_GT(j["frames"].get<long>(), 0);
  EXPECT_TRUE(a.out == b.out) << FirstDifference(a.out, b.out);
}

}  // namespace

TEST(Determinism, SameSeedAndInputFileGiveIdenticalReportsOnEveryLevel) {
  std::vector<int> levels = hardening::LevelIndices();
  ASSERT_FALSE(levels.empty()) << "no level in " << ContentDir() << "/build.json";
  std::string input = hardening::TempDir() + "/input.txt";
  hardening::WriteFile(input, InputScript());
  for (int level : levels) {
    SCOPED_TRACE("level " + std::to_string(level));
    ExpectIdenticalRuns(level, input, false);
  }
}

// The bot reads the scene to decide, so it drives other paths than a fixed script.
TEST(Determinism, TheBotPlaysTheLastLevelTheSameWayTwice) {
  std::vector<int> levels = hardening::LevelIndices();
  ASSERT_FALSE(levels.empty()) << "no level in " << ContentDir() << "/build.json";
  ExpectIdenticalRuns(levels.back(), "", true);
}
