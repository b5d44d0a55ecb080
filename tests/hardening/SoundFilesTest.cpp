// Sound files get a scene file's checks: a FIFO in content/sounds/ used to hang
// `simulate` and `validate` at boot. A bad sound file is refused in one line naming it;
// a missing one, or a missing sounds folder, is one warning that names it and the game
// plays on without.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "hardening/HardeningSupport.h"
#include "support/ContentFolder.h"
#include "support/SceneFixture.h"

namespace {

namespace fs = std::filesystem;

// Runs parade on a content folder whose sounds have been spoiled in one way per table row, and
// checks what it says. For each row the test builds a small content folder, copies the real sounds
// in, lets `spoil` damage that copy and starts `simulate` or `validate` as a child process. The
// expected exit code then picks the check: nonzero looks for `says` in the single stderr line,
// zero compares it with the single warning in the JSON report on stdout.
struct Case {
  const char* what;
  std::function<void(const std::string& sounds)> spoil;
  bool validate;        // run `validate` instead of `simulate`
  int exitCode;
  const char* says;     // in the one line on stderr, or in the one warning of the report
};

// The separator is left out before the first note, since a stray comma would fail as bad JSON
// before the length of the notes mattered. The 100 notes take about 1.5 kB, far below the 1 MiB
// cap, so the size check does not refuse the file first.
std::string NotesForHours() {
  std::string notes;
  for (int i = 0; i < 100; ++i) notes += std::string(i ? ", " : "") + "[0, 100, 440]";
  return R"({"tracks": [{"wave": "sine", "notes": [)" + notes + "]}]}";
}

// mkfifo fails on a name already taken, hence the unlink before it. The oversized file is 2 << 20
// = 2,097,152 spaces, twice the cap. The same FIFO ends `simulate` with 2 but `validate` with 1.
const Case kCases[] = {
    {"a FIFO as a sound, simulate", [](const std::string& s) { ::unlink((s + "/gift.json").c_str()); ::mkfifo((s + "/gift.json").c_str(), 0644); },
     false, 2, "sounds/gift.json: not a regular file (a FIFO)"},
    {"a FIFO as a sound, validate", [](const std::string& s) { ::unlink((s + "/gift.json").c_str()); ::mkfifo((s + "/gift.json").c_str(), 0644); },
     true, 1, "sounds/gift.json: not a regular file (a FIFO)"},
    {"a sound file over the cap",
     [](const std::string& s) { hardening::WriteFile(s + "/gift.json", std::string(2u << 20, ' ')); }, false, 2,
     "sounds/gift.json: larger than 1 MiB"},
    {"a sound whose notes render for hours", [](const std::string& s) { hardening::WriteFile(s + "/gift.json", NotesForHours()); },
     false, 2, "sounds/gift.json: sound: its notes render more than 600 seconds"},
    {"a missing sound", [](const std::string& s) { ::unlink((s + "/gift.json").c_str()); }, false, 0,
     "/sounds: no gift.json; the game plays without its \"gift\" sound"},
    {"no sounds folder", [](const std::string& s) { fs::remove_all(s); }, false, 0,
     "/sounds: No such file or directory; the game plays without sound"},
};

}  // namespace

TEST(SoundFiles, ABadSoundIsRefusedInOneLineAndAMissingOneIsOneWarning) {
  if (hardening::ParadePath().empty()) GTEST_SKIP() << "the parade program is not built beside the tests";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string content = content_folder::MakeContent({content_folder::LevelText("", 20)});
    const std::string sounds = content + "/sounds", data = content + "/data";
    std::error_code ec;
    // Spoiling works on this copy, so the real sounds stay whole for the next row.
    fs::copy(ContentDir() + "/sounds", sounds, fs::copy_options::recursive, ec);
    ASSERT_FALSE(ec) << ec.message();
    c.spoil(sounds);
    std::vector<std::string> args = {"simulate", "--content", content, "--data-dir", data, "--seconds", "0.2"};
    if (c.validate) args = {"validate", "--content", content};
    hardening::RunLimits limits;
    limits.timeoutSeconds = 120;
    hardening::ProcessResult r = hardening::RunParade(args, limits);
    // A child stuck on the FIFO is killed at 120 seconds and arrives here as a signal; its output
    // is not worth checking, and the next row still runs.
    if (r.signal != 0) {
      ADD_FAILURE() << "killed (a hang, or a crash): " << r.err.substr(0, 2000);
      continue;
    }
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    if (c.exitCode != 0) {
      std::vector<std::string> lines = hardening::Lines(r.err);
      // Asserted, not expected, because lines[0] is read next.
      ASSERT_EQ(lines.size(), 1u) << r.err;
      EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
    } else {
      auto j = nlohmann::json::parse(r.out, nullptr, false);
      ASSERT_FALSE(j.is_discarded()) << r.err;
      std::vector<std::string> warnings;
      for (auto& l : j["log"])
        if (l["level"] == "warning") warnings.push_back(l["text"]);
      ASSERT_EQ(warnings.size(), 1u) << j["log"].dump();
      // The folder differs in each run, so `says` starts at "/sounds" and the path before it is
      // added here: dropping those 7 characters from /tmp/x/sounds leaves /tmp/x. The whole text
      // must match, unlike the search in the refused case.
      EXPECT_EQ(warnings[0], sounds.substr(0, sounds.size() - 7) + c.says);
    }
    content_folder::RemoveContent(content);
  }
}
