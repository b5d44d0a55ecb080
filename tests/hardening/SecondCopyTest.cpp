// Two copies of the game on one data folder: the second is refused in one line before
// it touches anything, and the first keeps saving whole files with its own progress.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "host/Game.h"
#include "hardening/HardeningSupport.h"
#include "platform/settings/Settings.h"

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
  } cases[] = {
      {"play", {"play", "--data-dir", data}},
      {"simulate", {"simulate", "--data-dir", data, "--seconds", "2", "--autoplay"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hardening::ProcessResult r = hardening::RunParade(c.args);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(hardening::Lines(r.err), std::vector<std::string>{"parade: the game is already running with the data folder " + data});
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
