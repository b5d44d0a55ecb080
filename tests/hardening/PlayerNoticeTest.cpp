// In `play` the log's warnings and errors reach the player on stderr: a corrupt settings
// file set aside said nothing, and the player only saw a fresh start.
#include <gtest/gtest.h>

#include <string>

#include "hardening/HardeningSupport.h"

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
