// The stored-settings store: absent keys, durability only at Save, corrupt files.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/Log.h"
#include "platform/Settings.h"

namespace {
// mkdtemp fills in the X's in place, so the template must be a writable array. Each successful
// call makes a new folder, which keeps one test's files out of another's.
std::string TempDir() {
  char tmpl[] = "/tmp/parade-settings-XXXXXX";
  char* d = mkdtemp(tmpl);
  return d ? d : "/tmp";
}
std::string Read(const std::string& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
// Binary mode keeps the bytes exactly as given, and the stream closes on return, so the text is on
// disk before a store opens it.
void Write(const std::string& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}
bool Exists(const std::string& p) { return access(p.c_str(), F_OK) == 0; }
}  // namespace

TEST(SettingsStore, AbsentKeyReadsZeroAndOnlySavedWritesSurvive) {
  std::string dir = TempDir(), path = dir + "/settings.json";
  engine::Log log;
  {
    // This store is destroyed before the second one opens, so the 3 read back below can only have
    // come from the file.
    engine::Settings s;
    s.Open(path, &log);
    EXPECT_EQ(s.GetInt("Hearts"), 0);
    s.SetInt("Hearts", 3);
    ASSERT_TRUE(s.Save());
    s.SetInt("Hearts", 9);  // never saved: lost, as in a crash
  }
  engine::Settings again;
  again.Open(path, &log);
  EXPECT_EQ(again.GetInt("Hearts"), 3);
  EXPECT_FALSE(Exists(path + ".tmp")) << "no temporary file left behind";
}

TEST(SettingsStore, UnreadableFilesAreKeptAsideAndTheGameStartsEmpty) {
  // The last two numbers are valid JSON but do not fit a 32-bit int: 99999999999 is above
  // 2147483647, and 18446744073709551615 is 2^64 - 1, which would turn into -1 if simply narrowed.
  struct Case { const char* what; const char* text; } cases[] = {
      {"torn write", "{\"Hearts\": 1"},
      {"garbage", "\x01\x02\xff"},
      {"not an object", "[1, 2]"},
      {"string value", "{\"Hearts\": \"many\"}"},
      {"float value", "{\"Hearts\": 1.5}"},
      {"out of range", "{\"Hearts\": 99999999999}"},
      {"unsigned past the range", "{\"Hearts\": 18446744073709551615}"},
  };
  for (auto& c : cases) {
    // A new folder for each case, so a settings.corrupt left by an earlier one cannot satisfy the
    // check.
    std::string dir = TempDir(), path = dir + "/settings.json";
    Write(path, c.text);
    engine::Log log;
    engine::Settings s;
    s.Open(path, &log);
    EXPECT_TRUE(s.values().empty()) << c.what;
    // Must be an ASSERT, since the lines below index the first entry.
    ASSERT_EQ(log.lines().size(), 1u) << c.what;
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Warning) << c.what;
    EXPECT_NE(log.lines()[0].text.find("settings.corrupt"), std::string::npos) << c.what;
    EXPECT_EQ(Read(dir + "/settings.corrupt"), c.text) << c.what << ": the bad file is kept for a human";
  }
}

TEST(SettingsStore, MissingFileIsAnEmptyStoreWithoutWarning) {
  engine::Log log;
  engine::Settings s;
  s.Open(TempDir() + "/settings.json", &log);
  EXPECT_TRUE(s.values().empty());
  EXPECT_TRUE(log.lines().empty());
}

TEST(SettingsStore, SaveIntoAMissingFolderFailsWithAWarningAndKeepsValues) {
  engine::Log log;
  engine::Settings s;
  s.Open("/nonexistent-dir-for-parade/settings.json", &log);
  s.SetInt("LastLevel", 2);
  EXPECT_FALSE(s.Save());
  EXPECT_EQ(s.GetInt("LastLevel"), 2);
  // Guards back(), which is undefined on an empty vector. Only the last line is matched, so
  // earlier ones are allowed.
  ASSERT_FALSE(log.lines().empty());
  EXPECT_NE(log.lines().back().text.find("could not save settings"), std::string::npos);
}
