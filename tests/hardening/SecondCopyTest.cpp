// Two copies of the game on one data folder: the second is refused in one line before
// it touches anything, and the first keeps saving whole files with its own progress.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>

#include "host/Game.h"
#include "hardening/HardeningSupport.h"
#include "platform/settings/Settings.h"
#include "platform/settings/SettingsLock.h"
#include "support/SceneFixture.h"
#include "support/Unprivileged.h"

TEST(SecondCopy, IsRefusedWhileTheFirstHoldsTheFolderAndTheFirstKeepsItsProgress) {
  if (hardening::ParadePath().empty()) GTEST_SKIP() << "the parade program is not built beside the tests";
  const std::string data = hardening::TempDir();
  hardening::WriteFile(data + "/settings.json", "{\"Hearts\": 12, \"LastLevel\": 1}");
  app::Game first;
  app::GameOptions o;
  o.dataDir = data;
  std::string error;
  ASSERT_TRUE(first.Boot(o, error)) << error;
  for (int f = 0; f < 30; ++f) first.Frame();

  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> env;
  } cases[] = {
      {"play", {"play", "--data-dir", data}, {}},
      // The window's own loop (on the offscreen driver): refused before a window or a
      // sound device opens, so nothing but the one line is said.
      {"play in a window", {"play", "--data-dir", data}, {"PARADE_PLAY_WINDOW=1"}},
      {"simulate", {"simulate", "--data-dir", data, "--seconds", "2", "--autoplay"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hardening::RunLimits limits;
    limits.env = c.env;
    hardening::ProcessResult r = hardening::RunParade(c.args, limits);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(hardening::Lines(r.err), std::vector<std::string>{"parade: the game is already running with the data folder " + data});
    EXPECT_TRUE(r.out.empty()) << "the second copy started something first: " << r.out;
    EXPECT_EQ(hardening::ReadFile(data + "/settings.json"), "{\"Hearts\": 12, \"LastLevel\": 1}")
        << "the second copy changed the first's file";
  }

  // The first copy goes on as if alone: a heart lands, the game quits.
  first.eng().settings.SetInt("Hearts", 13);
  ASSERT_TRUE(first.eng().settings.Save());
  first.Quit();
  std::map<std::string, int> held;
  ASSERT_TRUE(engine::Settings::Parse(hardening::ReadFile(data + "/settings.json"), held, error)) << error;
  EXPECT_EQ(held["Hearts"], 13);
  EXPECT_EQ(held["LastLevel"], 1);
  EXPECT_FALSE(hardening::Exists(data + "/settings.corrupt"));
}

TEST(SecondCopy, RunsOnceTheFirstHasEnded) {
  if (hardening::ParadePath().empty()) GTEST_SKIP() << "the parade program is not built beside the tests";
  const std::string data = hardening::TempDir();
  {
    app::Game first;
    app::GameOptions o;
    o.dataDir = data;
    std::string error;
    ASSERT_TRUE(first.Boot(o, error)) << error;
    first.Quit();
  }
  hardening::ProcessResult r = hardening::RunParade({"simulate", "--data-dir", data, "--seconds", "0.5"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

// The lock holds whatever becomes of its file: one left read-only and root's own (by a
// run under sudo) used to turn the lock off with "nothing can be saved there", and a
// second copy came in and lost the first one's hearts; one deleted while the game runs
// must not let a second copy in either.
TEST(SecondCopy, IsRefusedWhateverBecameOfTheLockFile) {
  if (hardening::ParadePath().empty()) GTEST_SKIP() << "the parade program is not built beside the tests";
  struct Case {
    const char* what;
    bool readOnlyLockFile;  // made 0644 by root before the player's copies start
    bool deletedWhileRunning;
  } cases[] = {
      {"a lock file the player cannot write", true, false},
      {"a lock file deleted while the game runs", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string data = hardening::TempDir(), lock = data + "/" + engine::DataFolderLock::kFileName;
    ASSERT_EQ(::chmod(data.c_str(), 0777), 0);
    if (c.readOnlyLockFile) {
      hardening::WriteFile(lock, "");
      ASSERT_EQ(::chmod(lock.c_str(), 0644), 0);
    }
    const std::string content = ReadableCopy(ContentDir());
    ASSERT_FALSE(content.empty());
    // Two copies as the player (as root a lock file of root's is no obstacle): the
    // second is a Game of its own in the same process, locked out the same way.
    AsUnprivilegedUser([&] {
      app::Game first, second;
      app::GameOptions o;
      o.dataDir = data;
      std::string error;
      o.contentDir = content;
      int bad = ChildCheck(first.Boot(o, error), "the first copy did not start: " + error);
      std::string said;
      for (const engine::LogLine& l : first.eng().log.lines()) said += l.text + "\n";
      bad |= ChildCheck(said.find("lock") == std::string::npos, "the first copy warned: " + said);
      if (c.deletedWhileRunning) bad |= ChildCheck(::unlink(lock.c_str()) == 0, "the lock file was not there");
      error.clear();
      bad |= ChildCheck(!second.Boot(o, error), "a second copy started");
      bad |= ChildCheck(error == "the game is already running with the data folder " + data, error);
      first.eng().settings.SetInt("Hearts", 9);
      bad |= ChildCheck(first.eng().settings.Save(), "the first copy could not save");
      return bad;
    });
    // And a separate process, after the first copy's child has ended, runs.
    hardening::ProcessResult r = hardening::RunParade({"simulate", "--data-dir", data, "--seconds", "0.2"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
  }
}
