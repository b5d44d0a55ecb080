// The stored-settings store: absent keys, durability only at Save, corrupt files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

#include "platform/core/Log.h"
#include "platform/settings/Settings.h"
#include "platform/settings/SettingsFile.h"
#include "platform/settings/SettingsLock.h"
#include "support/ScratchFiles.h"
#include "support/Unprivileged.h"

namespace {
void Write(const std::string& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}
bool Exists(const std::string& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0;
}
// The names in a folder, sorted.
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> out;
  for (auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(SettingsStore, AbsentKeyReadsZeroAndOnlySavedWritesSurvive) {
  std::string dir = MakeTempDir("settings"), path = dir + "/settings.json";
  engine::Log log;
  {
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

// New keys take nodes made ahead of time until those run out; either way the store must
// keep its keys sorted and write them all, long keys (beyond a string's own buffer) too.
TEST(SettingsStore, ManyNewKeysInAnyOrderAreAllKeptAndSaved) {
  std::string dir = MakeTempDir("settings"), path = dir + "/settings.json";
  engine::Log log;
  std::map<std::string, int> expected;
  {
    engine::Settings s;
    s.Open(path, &log);
    const char* keys[] = {"Sound", "Hearts", "A key far longer than a small string buffer", "LastLevel", "B", "Zeta",
                          "LevelLoop", "Vibration", "Alpha", "Mid", "Omega", "C"};
    int v = 1;
    for (const char* k : keys) {
      s.SetInt(k, v);
      expected[k] = v++;
    }
    s.SetInt("Hearts", 40);  // a key written again keeps its one entry
    expected["Hearts"] = 40;
    EXPECT_EQ(s.values(), expected);
    ASSERT_TRUE(s.Save());
  }
  engine::Settings again;
  again.Open(path, &log);
  EXPECT_EQ(again.values(), expected);
  std::filesystem::remove_all(dir);
}

TEST(SettingsStore, UnreadableFilesAreKeptAsideAndTheGameStartsEmpty) {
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
    std::string dir = MakeTempDir("settings"), path = dir + "/settings.json";
    Write(path, c.text);
    engine::Log log;
    engine::Settings s;
    s.Open(path, &log);
    EXPECT_TRUE(s.values().empty()) << c.what;
    ASSERT_EQ(log.lines().size(), 1u) << c.what;
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Warning) << c.what;
    EXPECT_NE(log.lines()[0].text.find("settings.corrupt"), std::string::npos) << c.what;
    EXPECT_EQ(ReadText(dir + "/settings.corrupt"), c.text) << c.what << ": the bad file is kept for a human";
  }
}

TEST(SettingsStore, MissingFileIsAnEmptyStoreWithoutWarning) {
  engine::Log log;
  engine::Settings s;
  s.Open(MakeTempDir("settings") + "/settings.json", &log);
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
  ASSERT_FALSE(log.lines().empty());
  EXPECT_NE(log.lines().back().text.find("could not save settings"), std::string::npos);
}

// A file the player cannot read (one written by a run under sudo) is kept as it is:
// nothing of the run is saved over it, and the warning names the file and the cause.
// A corrupt file in a folder where it cannot be renamed is the same case.
TEST(SettingsStore, AFileThatCannotBeReadOrMovedIsNeverWrittenOver) {
  const bool root = ::geteuid() == 0;
  struct Case {
    const char* what;
    const char* text;
    mode_t fileMode, folderMode;
    const char* cause;  // in the warning
  } cases[] = {
      // As root the file stays root's own, so 0600 shuts "nobody" out; the folder
      // is open, so a careless save could replace the file.
      {"unreadable file", "{\"Hearts\": 41, \"LastLevel\": 7}", mode_t(root ? 0600 : 0000), 0777,
       "cannot be read (Permission denied)"},
      {"corrupt file in a read-only folder", "{\"Hearts\": 4", 0644, mode_t(root ? 0755 : 0555),
       "could not be kept aside (rename to "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = MakeTempDir("settings"), path = dir + "/settings.json";
    Write(path, c.text);
    ASSERT_EQ(::chmod(path.c_str(), c.fileMode), 0);
    ASSERT_EQ(::chmod(dir.c_str(), c.folderMode), 0);
    AsUnprivilegedUser([&] {
      engine::Log log;
      engine::Settings s;
      s.Open(path, &log);
      int bad = ChildCheck(s.values().empty(), "the store is not empty");
      bad |= ChildCheck(log.lines().size() == 1, std::to_string(log.lines().size()) + " log lines");
      if (!log.lines().empty()) {
        const std::string& line = log.lines()[0].text;
        bad |= ChildCheck(Contains(line, path) && Contains(line, c.cause) && Contains(line, "will not be saved"), line);
      }
      bad |= ChildCheck(!s.notice().empty(), "no notice for the player");
      s.SetInt("Hearts", 1);
      bad |= ChildCheck(s.Save(), "the save reported a failure");
      return bad;
    });
    ::chmod(dir.c_str(), 0755);
    ::chmod(path.c_str(), 0644);
    EXPECT_EQ(ReadText(path), c.text) << "the player's file was written over";
    EXPECT_EQ(Names(dir), std::vector<std::string>{"settings.json"}) << "nothing else was made or moved";
  }
}

// Every corruption keeps its own copy; a name already taken (even by a folder) is
// skipped, never replaced.
TEST(SettingsStore, EveryCorruptFileIsKeptUnderANameOfItsOwn) {
  const std::string dir = MakeTempDir("settings"), path = dir + "/settings.json";
  ASSERT_EQ(::mkdir((dir + "/settings.corrupt.1").c_str(), 0755), 0);  // in the way
  const char* texts[] = {"{\"Hearts\": 1", "[2]", "{\"Hearts\": \"three\"}"};
  const char* keptAs[] = {"settings.corrupt", "settings.corrupt.2", "settings.corrupt.3"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(texts[i]);
    Write(path, texts[i]);
    engine::Log log;
    engine::Settings s;
    s.Open(path, &log);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(Contains(log.lines()[0].text, "kept as " + dir + "/" + keptAs[i])) << log.lines()[0].text;
    EXPECT_TRUE(Contains(s.notice(), keptAs[i])) << s.notice();
    EXPECT_FALSE(Exists(path));
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadText(dir + "/" + keptAs[i]), texts[i]) << keptAs[i];
}

// A FIFO, a folder, a link or an oversized file in the settings' place is moved aside
// without being read through (a FIFO would block, a device read without end), and the
// next save writes a plain file.
TEST(SettingsStore, SpecialFilesAreMovedAsideUnread) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    const char* says;
  } cases[] = {
      {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "is a FIFO"},
      {"folder", [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0755), 0); }, "is a folder"},
      {"link to a device", [](const std::string& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); },
       "is a symbolic link"},
      {"oversized file",
       [](const std::string& p) { Write(p, "{\"Hearts\": 1" + std::string(engine::settings_file::kMaxBytes, ' ') + "}"); },
       "is larger than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = MakeTempDir("settings"), path = dir + "/settings.json";
    c.make(path);
    engine::Log log;
    engine::Settings s;
    s.Open(path, &log);
    EXPECT_TRUE(s.values().empty());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(Contains(log.lines()[0].text, c.says)) << log.lines()[0].text;
    EXPECT_TRUE(Exists(dir + "/settings.corrupt"));
    s.SetInt("Hearts", 2);
    ASSERT_TRUE(s.Save());
    std::map<std::string, int> back;
    std::string error;
    EXPECT_TRUE(engine::Settings::Parse(ReadText(path), back, error)) << error;
    EXPECT_EQ(back["Hearts"], 2);
  }
}

// The temporary file is this process's own and made new: a link planted under its
// name is removed, not written through.
TEST(SettingsStore, APlantedLinkAtTheTemporaryNameIsNotFollowed) {
  const std::string dir = MakeTempDir("settings"), path = dir + "/settings.json", victim = dir + "/victim";
  Write(victim, "keep me");
  ASSERT_EQ(::symlink(victim.c_str(), engine::settings_file::TemporaryName(path).c_str()), 0);
  engine::Log log;
  engine::Settings s;
  s.Open(path, &log);
  s.SetInt("Hearts", 5);
  ASSERT_TRUE(s.Save()) << (log.lines().empty() ? "" : log.lines().back().text);
  EXPECT_EQ(ReadText(victim), "keep me");
  EXPECT_TRUE(Contains(ReadText(path), "\"Hearts\": 5"));
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"settings.json", "victim"}));
}

TEST(SettingsStore, TheLockHolderRemovesTemporariesOfKilledProcesses) {
  const std::string dir = MakeTempDir("settings"), path = dir + "/settings.json";
  Write(path, "{\"Hearts\": 3}");
  for (const char* leftover : {"settings.json.tmp", "settings.json.tmp.123", "settings.json.tmp.99999"})
    Write(dir + "/" + leftover, "{\"Hea");
  Write(dir + "/settings.json.tmpl", "not ours");
  engine::Settings s;
  s.Open(path, nullptr);
  s.RemoveLeftoverTemporaries();
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"settings.json", "settings.json.tmpl"}));
  EXPECT_EQ(s.GetInt("Hearts"), 3);
}

TEST(DataFolderLock, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
  const std::string dir = MakeTempDir("settings");
  std::string error, warning;
  engine::DataFolderLock first, second;
  ASSERT_TRUE(first.Acquire(dir, error, warning)) << error;
  EXPECT_TRUE(first.held());
  EXPECT_FALSE(second.Acquire(dir, error, warning));
  EXPECT_EQ(error, "the game is already running with the data folder " + dir);
  first.Release();
  EXPECT_TRUE(second.Acquire(dir, error, warning)) << error;
  EXPECT_TRUE(warning.empty()) << warning;
}

TEST(DataFolderLock, ALockFileThatIsNotARegularFileIsRefused) {
  const std::string dir = MakeTempDir("settings"), lock = dir + "/" + engine::DataFolderLock::kFileName;
  ASSERT_EQ(::symlink((dir + "/elsewhere").c_str(), lock.c_str()), 0);
  std::string error, warning;
  engine::DataFolderLock l;
  EXPECT_FALSE(l.Acquire(dir, error, warning));
  EXPECT_TRUE(Contains(error, "symbolic link")) << error;
  EXPECT_FALSE(Exists(dir + "/elsewhere")) << "the link was followed";
}
