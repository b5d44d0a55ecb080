// One table of malformed scene files, settings files, input files and command lines,
// each run through the real `parade` program. A refusal is one line on stderr naming
// what is wrong, exit code 2, nothing on stdout, no crash and the stored settings
// untouched. A corrupt settings file is not a refusal: the run goes on with an empty
// store and one warning, and the file is kept aside byte for byte.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "hardening/HardeningSupport.h"

namespace {

using hardening::Lines;
using hardening::ReadFile;
using hardening::WriteFile;

// A valid store. Refused cases compare the file with this text byte for byte after the run, so
// even a rewrite of the same values in another layout would fail them.
const char* kStore = "{\"Hearts\": 5, \"LastLevel\": 0}\n";
// Scene 0 of the default build list; the case's own level text is scene 1.
const char* kBoot = R"({"objects": [{"name": "GlobalManager", "components": [{"type": "GlobalManager"}]}]})";
const char* kLevel = R"({"objects": [{"name": "Sign", "components": [{"type": "Model", "mesh": "box"}]}]})";

// Picks the branch of checks in the test's switch. A new kind needs a branch there, or its cases
// are checked for little more than crashes and sanitizer output.
enum class Kind {
  Refused,        // exit 2, one line on stderr
  SettingsAside,  // exit 0, one warning in the report's log, the file kept as settings.corrupt
  Accepted,       // exit 0, a report on stdout (a valid line among the bad ones)
};

// One row of the table. The defaults describe a valid content folder and store, so a row overrides
// just the part it breaks and the refusal can be pinned on that part.
struct Case {
  const char* what = "";
  Kind kind = Kind::Refused;
  // Placeholders stay unfilled until the test knows the case's temporary folder.
  std::vector<std::string> args;  // "{content}", "{data}", "{input}", "{file}" are filled in
  const char* message = "";       // what the one line must say
  std::string level = kLevel;     // the build's level scene
  std::string settings = kStore;  // settings.json in the data dir
  // Written to disk for every case, but named on the command line just by rows whose args hold
  // "{input}".
  std::string input;              // the input file's text
  std::string build = R"({"scenes": ["scenes/boot.json", "scenes/level.json"]})";
};

// Leaves level, settings, input and build at their valid defaults; callers change those on the
// returned case.
Case Make(const char* what, Kind kind, std::vector<std::string> args, const char* message) {
  Case c;
  c.what = what;
  c.kind = kind;
  c.args = std::move(args);
  c.message = message;
  return c;
}

// Puts the extra words after a complete half-second run. Rows that need another --seconds, or
// none, can't use this and spell out the whole command line.
std::vector<std::string> Sim(std::vector<std::string> extra) {
  std::vector<std::string> a = {"simulate", "--content", "{content}", "--data-dir", "{data}", "--seconds", "0.5"};
  a.insert(a.end(), extra.begin(), extra.end());
  return a;
}

std::vector<Case> Cases() {
  std::vector<Case> c;
  // Holds the case list by reference, as the other helpers below do, so it must not outlive this
  // function.
  auto scene = [&](const char* what, std::string level, const char* message) {
    Case k = Make(what, Kind::Refused, Sim({}), message);
    k.level = std::move(level);
    c.push_back(std::move(k));
  };
  // --- scene and build files ---
  scene("scene that stops halfway", R"({"objects": [{"name": "Sign",)", "scenes/level.json:1:");
  scene("scene that is a list", "[1, 2]", "a scene needs \"objects\"");
  scene("object without a name", R"({"objects": [{"tag": "x"}]})", "every object needs a \"name\"");
  scene("unknown key on an object", R"({"objects": [{"name": "A", "colour": 1}]})", "unknown key \"colour\"");
  scene("unknown component", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
        "unknown component \"Nope\"");
  scene("unknown designer field", R"({"objects": [{"name": "A", "components": [{"type": "Model", "tint": 1}]}]})",
        "unknown field \"tint\"");
  scene("designer value of the wrong kind",
        R"({"objects": [{"name": "A", "components": [{"type": "Model", "mesh": 3}]}]})",
        "field \"mesh\": expected a string");
  scene("reference that names no object",
        R"({"objects": [{"name": "Rig", "components": [{"type": "CameraRig", "follow": "Nobody"}]}]})",
        "\"Nobody\" names no object");
  scene("unknown prefab", R"({"objects": [{"prefab": "Ghost"}]})", "unknown prefab \"Ghost\"");
  scene("designer guarantee broken: two Utils",
        R"({"objects": [{"name": "U1", "components": [{"type": "Utils.Utils"}]},
                        {"name": "U2", "components": [{"type": "Utils.Utils"}]}]})",
        "holds 2 Utils.Utils components");
  // 4294967296 is 2^32. Cut to 32 bits it would become 0 and look like a normal value, so the
  // check has to happen before any narrowing.
  scene("integer field out of range",
        R"({"objects": [{"name": "M", "components": [{"type": "Modules.LevelManager", "giftMinCountToCollect": 4294967296}]}]})",
        "expected an integer in range");
  // 17 << 20 is 17825792 bytes, one MiB over the limit. Blank text is not valid JSON either, so
  // expecting the size message shows that the limit is what refuses it.
  scene("scene file over 16 MiB", std::string(17u << 20, ' '), "larger than 16 MiB");
  {
    // The list gets a copy of k each time, and assigning a new Make result resets every field, so
    // one row's build text does not carry over to the next.
    Case k = Make("build list that is not JSON", Kind::Refused, Sim({}), "build.json:1:");
    k.build = "{\"scenes\": [";
    c.push_back(k);
    k = Make("build list naming a missing scene", Kind::Refused, Sim({}), "scenes/missing.json: cannot read the file");
    k.build = R"({"scenes": ["scenes/boot.json", "scenes/missing.json"]})";
    c.push_back(k);
    // No file is written at that outer path. Expecting the message about the path, not "cannot
    // read the file", shows that the name itself is refused.
    k = Make("build list reaching outside the folder", Kind::Refused, Sim({}), "must be a path inside the content folder");
    k.build = R"({"scenes": ["scenes/boot.json", "../level.json"]})";
    c.push_back(k);
  }
  // --- settings files: kept aside, the run goes on ---
  auto settings = [&](const char* what, std::string text, const char* message) {
    // Here the message is looked for in the warning in the report's log, not on stderr.
    Case k = Make(what, Kind::SettingsAside, Sim({}), message);
    k.settings = std::move(text);
    c.push_back(std::move(k));
  };
  settings("settings torn halfway", "{\"LastLevel\": ", "not valid JSON");
  settings("settings that are a list", "[1, 2, 3]", "not a JSON object");
  settings("settings value that is a fraction", "{\"Hearts\": 1.5}", "\"Hearts\" is not an integer");
  settings("settings value that is text", "{\"Hearts\": \"5\"}", "\"Hearts\" is not an integer");
  // One more than the largest 32-bit int, 2147483647.
  settings("settings value beyond int", "{\"Hearts\": 2147483648}", "\"Hearts\" is out of range");
  // This is 2^64 - 1. Read as a signed 64-bit number it wraps to -1, which would pass a range
  // check made after the conversion.
  settings("settings value beyond 64 bits", "{\"Hearts\": 18446744073709551615}", "\"Hearts\" is out of range");
  // The length is given because the first byte is zero: built from the bare literal, the string
  // would end there and be empty.
  settings("settings of binary junk", std::string("\x00\xff\xfe{", 4), "not valid JSON");
  // --- input files ---
  auto input = [&](const char* what, std::string text, const char* message) {
    Case k = Make(what, Kind::Refused, Sim({"--input", "{input}"}), message);
    k.input = std::move(text);
    c.push_back(std::move(k));
  };
  input("input times going back", "0.5 swipe left\n0.2 swipe up\n", "input line 2: time 0.2 is before the line above");
  input("input with an unknown action", "1 jump\n", "input line 1: unknown action \"jump\"");
  input("input swipe without a direction", "# warm up\n1 swipe\n", "input line 2: swipe needs left, right, up or down");
  input("input press without Y", "1 press 10\n", "input line 1: \"press\" needs X Y in pixels");
  input("input drag with words for pixels", "1 press 1 1\n1.1 drag x y\n", "input line 2: \"drag\" needs X Y in pixels");
  // 1e39 fits a double but is beyond the largest float, about 3.4e38, so it would turn into
  // infinity when narrowed.
  input("input pixel beyond a float", "0 press 1e39 5\n", "input line 1: \"press\" needs X Y in pixels");
  input("input negative time", "-1 release\n", "input line 1: bad time \"-1\"");
  // Comparisons with nan are false, so a plain "less than zero" test would let it through.
  input("input time that is not a number", "nan quit\n", "input line 1: bad time \"nan\"");
  input("input release with an argument", "1 release now\n", "input line 1: release takes no arguments");
  // 15 counts the three junk bytes, the eleven of " swipe left" and the newline; without it the
  // string would stop at the zero byte. The control byte check on stderr applies to this row as
  // well.
  input("input of binary junk", std::string("\x01\x02\x00 swipe left\n", 15), "input line 1: bad time");
  // Words quoted back reach a terminal: escape sequences in them are shown, not acted on.
  input("input with an escape sequence", "1 \x1b[2Jjump\n", "input line 1: unknown action \"\\x1B[2Jjump\"");
  input("input over 16 MiB", std::string(17u << 20, '\n'), "input.txt: larger than 16 MiB");
  input("input error names its file", "1 jump\n", "input.txt: input line 1: unknown action");
  // This device never reaches an end of file, so the kind of file has to be checked before reading
  // to the end.
  c.push_back(Make("input from a device", Kind::Refused, Sim({"--input", "/dev/urandom"}),
                   "input file /dev/urandom: not a regular file"));
  c.push_back(Make("input that is a folder", Kind::Refused, Sim({"--input", "{data}"}), "not a regular file (a folder)"));
  c.push_back(Make("input file that does not exist", Kind::Refused, Sim({"--input", "{data}/none.txt"}), "cannot read it"));
  // --- command lines ---
  auto cli = [&](const char* what, std::vector<std::string> args, const char* message) {
    c.push_back(Make(what, Kind::Refused, std::move(args), message));
  };
  cli("unknown subcommand", {"fly", "--data-dir", "{data}"}, "fly");
  cli("unknown option", Sim({"--frobnicate"}), "--frobnicate");
  cli("seed that is not a number", Sim({"--seed", "abc"}), "--seed");
  cli("screen of the wrong form", Sim({"--screen", "10x10"}), "--screen must be WxH");
  // Written out in full because Sim already passes --seconds 0.5.
  cli("negative seconds",
      {"simulate", "--content", "{content}", "--data-dir", "{data}", "--seconds", "-5"}, "--seconds must be between");
  cli("seconds that are not a number",
      {"simulate", "--content", "{content}", "--data-dir", "{data}", "--seconds", "nan"}, "--seconds must be between");
  cli("negative scene", Sim({"--scene", "-1"}), "--scene must be a build index");
  // Sim supplies the --seconds that clashes with this option.
  cli("seconds together with until-end", Sim({"--until-end"}), "--until-end");
  cli("no level", {"simulate", "--content", "{content}", "--data-dir", "{data}", "--levels", "0"},
      "--levels must be at least 1");
  // The build holds scenes 0 and 1, so 9 is a well-formed index that fails later than -1 above,
  // against the build list.
  cli("scene outside the build", Sim({"--scene", "9"}), "scene 9 is not in the build");
  cli("content folder that does not exist",
      {"simulate", "--content", "{data}/nowhere", "--data-dir", "{data}", "--seconds", "0.5"},
      "cannot read the build list");
  // "{file}" becomes a regular file, standing where a folder is expected.
  cli("data dir that is a file", {"simulate", "--content", "{content}", "--data-dir", "{file}", "--seconds", "0.5"},
      "data dir");
  cli("screenshot without --out", {"screenshot", "--content", "{content}", "--data-dir", "{data}"}, "--out");
  // Valid lines beside them: the checks above must not refuse these.
  c.push_back(Make("until-end without seconds", Kind::Accepted,
               {"simulate", "--content", "{content}", "--data-dir", "{data}", "--until-end"}, ""));
  c.push_back(Make("one level", Kind::Accepted,
               {"simulate", "--content", "{content}", "--data-dir", "{data}", "--levels", "1"}, ""));
  {
    // A click naming no button is a warning in the report, whatever bytes the name has.
    Case k = Make("click on a name that is not UTF-8", Kind::Accepted, Sim({"--input", "{input}"}), "");
    // At 0.1 s the click falls within the half-second run. The first two bytes are never valid in
    // UTF-8, and the JSON parser in the test rejects raw ones, so the report has to escape or
    // replace them.
    k.input = "0.1 click \xff\xfe\x1b\n";
    c.push_back(std::move(k));
  }
  return c;
}

// Searches from the start again after each replacement, so several placeholders in one word are
// filled. The value must not contain the key, or the loop never ends.
std::string Fill(std::string s, const std::string& key, const std::string& value) {
  for (size_t p; (p = s.find(key)) != std::string::npos;) s.replace(p, key.size(), value);
  return s;
}

}  // namespace

// Lays out a content folder, a store and an input file for each case, runs the program on them,
// then checks the result by kind.
TEST(BadInputSweep, EachBadInputGivesOneLineAndItsExitCodeAndLeavesTheStoreAlone) {
  if (hardening::ParadePath().empty()) GTEST_SKIP() << "the parade program is not built beside the tests";
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    const std::string root = hardening::TempDir();
    const std::string content = root + "/content", data = root + "/data";
    ::mkdir(content.c_str(), 0755);
    ::mkdir((content + "/scenes").c_str(), 0755);
    ::mkdir(data.c_str(), 0755);
    WriteFile(content + "/build.json", c.build);
    WriteFile(content + "/scenes/boot.json", kBoot);
    WriteFile(content + "/scenes/level.json", c.level);
    WriteFile(data + "/settings.json", c.settings);
    WriteFile(root + "/input.txt", c.input);
    WriteFile(root + "/plain-file", "not a folder\n");
    std::vector<std::string> args;
    for (std::string a : c.args) {
      a = Fill(a, "{content}", content);
      a = Fill(a, "{data}", data);
      a = Fill(a, "{input}", root + "/input.txt");
      args.push_back(Fill(a, "{file}", root + "/plain-file"));
    }

    hardening::ProcessResult r = hardening::RunParade(args);
    // A killed process has no exit code to judge, so the case is recorded as failed and the sweep
    // goes on with the next one.
    if (r.signal != 0) {
      ADD_FAILURE() << "parade died of signal " << r.signal << "\n" << r.err.substr(0, 2000);
      continue;
    }
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    // The undefined behaviour sanitizer prints this and by default lets the program continue, so
    // the exit code alone would not show it.
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    switch (c.kind) {
      case Kind::Refused: {
        EXPECT_EQ(r.exitCode, 2) << r.err;
        std::vector<std::string> lines = Lines(r.err);
        EXPECT_EQ(lines.size(), 1u) << r.err;
        // Masking with 0xff matters where char is signed: byte 0xFF would otherwise be -1 and
        // count as a control byte. Newline is exempt because it ends the one line.
        EXPECT_EQ(std::count_if(r.err.begin(), r.err.end(), [](char ch) { return ch != '\n' && (ch & 0xff) < 0x20; }), 0)
            << "control bytes reached the terminal";
        EXPECT_NE(r.err.find(c.message), std::string::npos) << "wanted \"" << c.message << "\" in: " << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out.substr(0, 200);
        EXPECT_EQ(ReadFile(data + "/settings.json"), c.settings) << "the stored settings changed";
        EXPECT_FALSE(hardening::Exists(data + "/settings.corrupt"));
        break;
      }
      case Kind::SettingsAside: {
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(ReadFile(data + "/settings.corrupt"), c.settings) << "the corrupt file was not kept as it was";
        // With exceptions off, bad JSON gives a discarded value, which has to be ruled out before
        // indexing into it.
        auto j = nlohmann::json::parse(r.out, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << r.out.substr(0, 200);
        int warnings = 0;
        for (auto& l : j["log"]) {
          std::string text = l["text"].get<std::string>();
          // Log entries on other subjects may appear and are not counted.
          if (text.find("settings") == std::string::npos) continue;
          ++warnings;
          EXPECT_EQ(l["level"], "warning") << text;
          EXPECT_NE(text.find(c.message), std::string::npos) << "wanted \"" << c.message << "\" in: " << text;
        }
        EXPECT_EQ(warnings, 1);
        // A value salvaged from the file, such as 1 from 1.5 or 5 from "5", would show up here.
        EXPECT_EQ(j["settings"]["Hearts"], 0) << "the run did not start from an empty store";
        break;
      }
      case Kind::Accepted: {
        EXPECT_EQ(r.exitCode, 0) << r.err;
        auto j = nlohmann::json::parse(r.out, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << r.err;
        break;
      }
    }
  }
}

// A stored number below its key's range (a hand-edited file) showed as "Level -2" and
// counted hearts from below zero. Each is raised to its minimum with one warning naming
// it; a switch reads any value but 0 as off, so a negative one stays.
TEST(BadInputSweep, StoredNumbersBelowTheirRangeAreRaisedWithOneWarningEach) {
  if (hardening::ParadePath().empty()) GTEST_SKIP() << "the parade program is not built beside the tests";
  struct Row {
    const char* key;
    // The number written to the file, then the number the report must show.
    int stored, used;
    bool warned;
  } rows[] = {
      {"LastLevel", -3, 0, true},
      {"LevelLoop", -1, 0, true},
      {"Hearts", -2147483647 - 1, 0, true},
      {"Vibration", -1, -1, false},
      {"Sound", -7, -7, false},
  };
  const std::string data = hardening::TempDir();
  nlohmann::json stored = nlohmann::json::object();
  for (const Row& r : rows) stored[r.key] = r.stored;
  WriteFile(data + "/settings.json", stored.dump());
  hardening::ProcessResult r = hardening::RunParade({"simulate", "--data-dir", data, "--seconds", "0.5"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto j = nlohmann::json::parse(r.out, nullptr, false);
  ASSERT_FALSE(j.is_discarded()) << r.err;
  // The label is one above the stored number: -3 would read "Level -2", and the raised 0 reads
  // "Level 1".
  EXPECT_EQ(j["ui"]["levelText"], "Level 1");
  EXPECT_EQ(j["scene"], 1);
  std::vector<std::string> warnings;
  for (auto& l : j["log"])
    if (l["level"] == "warning") warnings.push_back(l["text"]);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.key);
    EXPECT_EQ(j["settings"][row.key], row.used);
    // Compared as a whole line, for example: stored "LastLevel" is -3, below 0; using 0.
    const std::string line = std::string("stored \"") + row.key + "\" is " + std::to_string(row.stored) +
                             ", below 0; using 0";
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), line), row.warned ? 1 : 0) << j["log"].dump();
  }
  // One for each row marked as warned. As the total covers warnings on any subject, an unrelated
  // one fails the test too.
  EXPECT_EQ(warnings.size(), 3u) << j["log"].dump();
}
