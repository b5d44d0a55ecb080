// Stored replays: every case of tests/replays/cases.txt is run again through the
// `parade` program and must give the stored report. A change that alters play fails
// here with the first event that differs and its frame; tools/replays writes the set
// again when a change is meant to (the commit says why).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

struct Case {
  std::string name, args;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string ReplaysDir() { return std::string(PARADE_SOURCE_DIR) + "/tests/replays"; }

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  std::ifstream in(ReplaysDir() + "/cases.txt");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    size_t bar = line.find('|');
    if (bar == std::string::npos) continue;
    cases.push_back({Trim(line.substr(0, bar)), Trim(line.substr(bar + 1))});
  }
  return cases;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs one case as tools/replays does: from the inputs folder, with the source's
// content and a fresh data folder. Returns the report's text.
std::string RunCase(const Case& c, int& status) {
  char tmpl[] = "/tmp/parade-replay-XXXXXX";
  const char* data = mkdtemp(tmpl);
  std::string cmd = "cd '" + ReplaysDir() + "/inputs' && '" + std::string(PARADE_BINARY) + "' simulate " + c.args +
                    " --content '" + std::string(PARADE_SOURCE_DIR) + "/content' --data-dir '" +
                    (data ? data : "/tmp/parade-replay") + "/data' 2>/dev/null";
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) {
    status = -1;
    return out;
  }
  char buf[65536];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  status = pclose(p);
  if (data) std::system(("rm -rf '" + std::string(data) + "'").c_str());
  return out;
}

// The first place two reports differ, said as a player's moment: an event and its
// frame where the events part, else the first top-level key that differs.
std::string FirstDifference(const json& want, const json& got) {
  const json& we = want.value("events", json::array());
  const json& ge = got.value("events", json::array());
  for (size_t i = 0; i < std::max(we.size(), ge.size()); ++i) {
    if (i < we.size() && i < ge.size() && we[i] == ge[i]) continue;
    std::ostringstream s;
    s << "event " << i;
    if (i < we.size()) s << " at frame " << we[i].value("frame", -1L) << ": stored " << we[i].dump();
    else s << ": stored none";
    if (i < ge.size()) s << ", now (frame " << ge[i].value("frame", -1L) << ") " << ge[i].dump();
    else s << ", now none";
    return s.str();
  }
  for (auto it = want.begin(); it != want.end(); ++it)
    if (!got.contains(it.key()) || got[it.key()] != it.value())
      return "\"" + it.key() + "\": stored " + it.value().dump() + ", now " +
             (got.contains(it.key()) ? got[it.key()].dump() : std::string("missing"));
  for (auto it = got.begin(); it != got.end(); ++it)
    if (!want.contains(it.key())) return "\"" + it.key() + "\": new in the report";
  return "";
}

class StoredReplay : public testing::TestWithParam<Case> {};

TEST_P(StoredReplay, PlaysAsStored) {
  const Case& c = GetParam();
  const std::string stored = ReadFile(ReplaysDir() + "/expected/" + c.name + ".json");
  ASSERT_FALSE(stored.empty()) << "no stored report for " << c.name << " (run tools/replays)";
  int status = 0;
  const std::string out = RunCase(c, status);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name << ": parade simulate " << c.args << " failed";
  json want = json::parse(stored, nullptr, false), got = json::parse(out, nullptr, false);
  ASSERT_FALSE(want.is_discarded()) << "stored report of " << c.name << " is not JSON";
  ASSERT_FALSE(got.is_discarded()) << c.name << ": the report is not JSON";
  const std::string diff = FirstDifference(want, got);
  EXPECT_EQ(diff, "") << c.name << " (parade simulate " << c.args << ") plays differently from its stored "
                      << "report; if that is meant, run tools/replays and say why in the commit";
}

INSTANTIATE_TEST_SUITE_P(Set, StoredReplay, testing::ValuesIn(Cases()), [](const testing::TestParamInfo<Case>& i) {
  std::string n;
  for (char ch : i.param.name) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return n;
});

// The comparison itself: an altered event is named with its frame.
TEST(StoredReplayDiff, NamesTheFirstDifferingEventAndItsFrame) {
  json a = json::parse(R"({"events":[{"frame":1,"type":"swipe"},{"frame":9,"type":"pickup","item":"gift"}],"digest":"x"})");
  json b = a;
  EXPECT_EQ(FirstDifference(a, b), "");
  b["events"][1]["item"] = "bomb";
  EXPECT_NE(FirstDifference(a, b).find("event 1 at frame 9"), std::string::npos) << FirstDifference(a, b);
  b = a;
  b["events"].erase(1);
  EXPECT_NE(FirstDifference(a, b).find("now none"), std::string::npos);
  b = a;
  b["digest"] = "y";
  EXPECT_NE(FirstDifference(a, b).find("\"digest\""), std::string::npos);
}

}  // namespace
