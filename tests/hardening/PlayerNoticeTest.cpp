// In `play` the log's warnings and errors reach the player on stderr: a corrupt settings
// file set aside said nothing, and the player only saw a fresh start.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "hardening/HardeningSupport.h"
#include "host/Game.h"
#include "host/ScreenNotice.h"
#include "host/Simulate.h"
#include "platform/files/Files.h"
#include "players/Bot.h"
#include "support/ContentFolder.h"

TEST(PlayerNotice, PlayTellsOfASettingsFileSetAsideOnStderr) {
  if (hardening::ParadePath().empty()) GTEST_SKIP() << "the parade program is not built beside the tests";
  const std::string data = hardening::TempDir();
  hardening::WriteFile(data + "/settings.json", "{\"Hearts\": 3");
  hardening::ProcessResult r = hardening::RunParade({"play", "--data-dir", data});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  int told = 0;
  for (const std::string& line : hardening::Lines(r.err))
    if (line.find("settings") != std::string::npos) {
      ++told;
      EXPECT_EQ(line, "parade: warning: settings file " + data + "/settings.json is corrupt (not valid JSON); kept as " +
                          data + "/settings.corrupt, starting with empty settings");
    }
  EXPECT_EQ(told, 1) << r.err;
  EXPECT_EQ(hardening::ReadFile(data + "/settings.corrupt"), "{\"Hearts\": 3");
}

namespace {

// Saves into `data` fail from now on, whoever runs them: a folder stands at this
// process's temporary name, which neither a new file nor an unlink can take.
void BlockSaves(const std::string& data) {
  const std::string blocker = engine::files::TemporaryName(data + "/settings.json");
  ASSERT_EQ(::mkdir(blocker.c_str(), 0755), 0);
  hardening::WriteFile(blocker + "/inside", "x");
}
void UnblockSaves(const std::string& data) {
  const std::string blocker = engine::files::TemporaryName(data + "/settings.json");
  ::unlink((blocker + "/inside").c_str());
  ASSERT_EQ(::rmdir(blocker.c_str()), 0);
}

}  // namespace

// A save that fails said "could not save settings" at every heart (thousands of lines in
// a long run) and `simulate` still said it had finished well. Now each cause is said
// once and the rest counted, and simulate exits with 3.
TEST(PlayerNotice, SimulateSaysAFailedSaveOnceACauseAndExitsWithThree) {
  const std::string content = content_folder::MakeContent({content_folder::LevelText("", 20), content_folder::LevelText("", 20)});
  const std::string data = content + "/data";
  ASSERT_EQ(::mkdir(data.c_str(), 0755), 0);
  BlockSaves(data);
  app::SimulateOptions o;
  o.game.contentDir = content;
  o.game.dataDir = data;
  o.levels = 2;
  app::Bot bot;
  o.autopilot = &bot;
  std::ostringstream out, err;
  const int code = app::RunSimulate(o, out, err);
  EXPECT_EQ(code, 3) << err.str();
  const std::string cause = "cannot write " + data + "/settings.json: File exists";
  auto j = nlohmann::json::parse(out.str(), nullptr, false);
  ASSERT_FALSE(j.is_discarded()) << err.str();
  std::vector<std::string> saves;
  for (auto& l : j["log"]) {
    const std::string text = l["text"];
    if (text.find("could not save settings") != std::string::npos) saves.push_back(text);
  }
  ASSERT_EQ(saves.size(), 2u) << j["log"].dump();
  EXPECT_EQ(saves[0], "could not save settings: " + cause);
  EXPECT_NE(saves[1].find("more times, for the causes above"), std::string::npos) << saves[1];
  const std::vector<std::string> lines = hardening::Lines(err.str());
  ASSERT_EQ(lines.size(), 1u) << err.str();
  EXPECT_NE(lines[0].find("saves of the settings failed (" + cause + ")"), std::string::npos) << lines[0];
  UnblockSaves(data);
  content_folder::RemoveContent(content);
}

// In `play` a save that fails shows on screen, and goes once a save succeeds again.
TEST(PlayerNotice, AFailedSaveShowsOnScreenUntilASaveSucceeds) {
  const std::string data = hardening::TempDir();
  app::Game game;
  app::GameOptions o;
  o.dataDir = data;
  std::string error;
  ASSERT_TRUE(game.Boot(o, error)) << error;
  app::SaveFailureNotice notice;
  engine::Engine& e = game.eng();
  game.Frame();
  notice.AfterFrame(e);
  EXPECT_EQ(app::ScreenNoticeText(e), "");

  BlockSaves(data);
  e.settings.SetInt("Hearts", 1);
  EXPECT_FALSE(e.settings.Save());
  game.Frame();
  notice.AfterFrame(e);
  EXPECT_EQ(app::ScreenNoticeText(e), "Progress could not be saved (File exists)");
  for (int f = 0; f < 60 * 20; ++f) {
    game.Frame();
    notice.AfterFrame(e);
  }
  EXPECT_EQ(app::ScreenNoticeText(e), "Progress could not be saved (File exists)") << "it went while saves still fail";

  UnblockSaves(data);
  EXPECT_TRUE(e.settings.Save());
  game.Frame();
  notice.AfterFrame(e);
  game.Frame();
  EXPECT_EQ(app::ScreenNoticeText(e), "");
}
