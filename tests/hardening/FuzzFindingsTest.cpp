// Every input in tests/fuzz/crashes/ that once crashed or fooled a loader, with what
// it must give now. Scene inputs (a scene, then prefabs after "%% Name" lines, as the
// fuzz target reads them) run in a separate `parade` process, since the fault they
// pinned was a crash; settings and input files go straight to their parsers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "hardening/HardeningSupport.h"
#include "platform/core/Input.h"
#include "platform/settings/Settings.h"
#include "support/SceneFixture.h"

namespace {

using hardening::ReadFile;
using hardening::WriteFile;

std::string Crashes() { return TestDataDir() + "/fuzz/crashes/"; }

// Splits a fuzz input into its scene and its prefabs by name.
std::string SplitContent(const std::string& in, std::map<std::string, std::string>& prefabs) {
  size_t cut = in.find("\n%%");
  std::string scene = in.substr(0, cut);
  while (cut != std::string::npos) {
    size_t nameStart = cut + 3, nameEnd = in.find('\n', nameStart);
    std::string name = in.substr(nameStart, nameEnd - nameStart);
    name.erase(0, name.find_first_not_of(' '));
    size_t body = nameEnd == std::string::npos ? in.size() : nameEnd + 1;
    cut = in.find("\n%%", body);
    prefabs[name] = in.substr(body, cut == std::string::npos ? std::string::npos : cut - body);
  }
  return scene;
}

}  // namespace

// Scene files that crashed the loader: each is now refused with one line.
TEST(FuzzFindings, SceneInputsThatCrashedAreRefusedWithOneLine) {
  if (hardening::ParadePath().empty()) GTEST_SKIP() << "the parade program is not built beside the tests";
  struct Row {
    const char* file;
    const char* what;
  } rows[] = {
      // Builder::Build recursed once per level of "children" and ran out of stack.
      {"content-deep-children.json", "objects nested 10000 deep"},
      // Copying a parsed description recursed once per level of nested lists.
      {"content-deep-lists.json", "lists nested 200000 deep"},
      // Six prefabs of ten instances each: 10^5 objects built from a kilobyte.
      {"content-prefab-expansion.txt", "prefabs expanding to a hundred thousand objects"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.file) + ": " + row.what);
    std::map<std::string, std::string> prefabs;
    std::string scene = SplitContent(ReadFile(Crashes() + row.file), prefabs);
    ASSERT_NE(scene, "<missing>");
    const std::string root = hardening::TempDir(), content = root + "/content";
    ::mkdir(content.c_str(), 0755);
    ::mkdir((content + "/scenes").c_str(), 0755);
    ::mkdir((content + "/prefabs").c_str(), 0755);
    WriteFile(content + "/build.json", R"({"scenes": ["scenes/boot.json", "scenes/level.json"]})");
    WriteFile(content + "/scenes/boot.json",
              R"({"objects": [{"name": "GlobalManager", "components": [{"type": "GlobalManager"}]}]})");
    WriteFile(content + "/scenes/level.json", scene);
    for (auto& [name, text] : prefabs) WriteFile(content + "/prefabs/" + name + ".json", text);
    WriteFile(root + "/settings.json", "{\"Hearts\": 3}\n");

    hardening::ProcessResult r =
        hardening::RunParade({"simulate", "--content", content, "--data-dir", root, "--seconds", "0.1"});
    if (r.signal != 0) {
      ADD_FAILURE() << "parade died of signal " << r.signal << "\n" << r.err.substr(0, 2000);
      continue;
    }
    EXPECT_EQ(r.exitCode, 2) << r.err.substr(0, 300);
    EXPECT_EQ(hardening::Lines(r.err).size(), 1u) << r.err.substr(0, 300);
    EXPECT_EQ(ReadFile(root + "/settings.json"), "{\"Hearts\": 3}\n");
  }
}

TEST(FuzzFindings, SettingsAndInputFilesThatFooledTheParsersAreRefused) {
  struct Row {
    const char* file;
    bool settings;    // else an input file
    const char* why;  // in the refusal
  } rows[] = {
      // 18446744073709551615 was read back as -1: the range check saw it wrapped.
      {"settings-unsigned-wraps.json", true, "out of range"},
      // A pixel of 9.6e96 became infinity in the pointer's float.
      {"input-pixel-beyond-float.txt", false, "input line 4:"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    std::string text = ReadFile(Crashes() + row.file), error;
    ASSERT_NE(text, "<missing>");
    bool accepted;
    if (row.settings) {
      std::map<std::string, int> values;
      accepted = engine::Settings::Parse(text, values, error);
    } else {
      std::vector<engine::InputLine> lines;
      accepted = engine::ParseInputScript(text, lines, error);
    }
    EXPECT_FALSE(accepted);
    EXPECT_NE(error.find(row.why), std::string::npos) << error;
  }
}
