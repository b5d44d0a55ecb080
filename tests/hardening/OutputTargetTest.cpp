// Every command that writes a file, against every kind of target a careless or hostile
// path can give it. A link is replaced by the new file and what it pointed at (the
// player's settings) is untouched; a FIFO, a device or a folder is refused in one line
// with exit 2 and nothing waits; a disk that fills up mid-write leaves the old file (or
// none) and no temporary beside it, and says so with exit 2 instead of success.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hardening/HardeningSupport.h"

namespace {

using hardening::ReadFile;
using hardening::WriteFile;

const char* kStore = "{\"Hearts\": 26, \"LastLevel\": 2}";

struct Command {
  const char* name;
  std::vector<std::string> args;  // "{out}" and "{data}" are filled in
  std::string magic;               // how the written file starts
};

std::vector<Command> Commands() {
  return {
      {"simulate --audio-out", {"simulate", "--data-dir", "{data}", "--seconds", "0.2", "--audio-out", "{out}"}, "RIFF"},
      {"map --out", {"map", "--scene", "1", "--out", "{out}"}, "\x89PNG"},
      {"icon --out", {"icon", "--size", "256", "--out", "{out}"}, "\x89PNG"},
      {"screenshot --out", {"screenshot", "--data-dir", "{data}", "--size", "270x480", "--out", "{out}"}, "\x89PNG"},
  };
}

enum class Target { LinkToSettings, Fifo, Folder, FullDevice, DiskFills };

struct Case {
  const char* what;
  Target target;
};

const Case kCases[] = {
    {"a link to the player's settings", Target::LinkToSettings},
    {"a FIFO", Target::Fifo},
    {"a folder", Target::Folder},
    {"/dev/full", Target::FullDevice},
    {"a disk that fills up mid-write", Target::DiskFills},
};

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> out;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.push_back(e->d_name);
    ::closedir(d);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string Fill(std::string s, const std::string& key, const std::string& value) {
  for (size_t p; (p = s.find(key)) != std::string::npos;) s.replace(p, key.size(), value);
  return s;
}

}  // namespace

TEST(OutputTarget, EveryOutputIsReplacedWholeOrRefusedAndNeverWritesThroughALink) {
  if (hardening::ParadePath().empty()) GTEST_SKIP() << "the parade program is not built beside the tests";
  for (const Command& cmd : Commands())
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(cmd.name) + " onto " + c.what);
      // The run keeps its own data folder; the player's progress is elsewhere.
      const std::string root = hardening::TempDir(), data = root + "/data", outDir = root + "/out";
      const std::string player = root + "/player";
      for (const std::string& d : {data, outDir, player}) ::mkdir(d.c_str(), 0755);
      WriteFile(player + "/settings.json", kStore);
      std::string out = outDir + "/target";
      hardening::RunLimits limits;
      limits.timeoutSeconds = 120;
      switch (c.target) {
        case Target::LinkToSettings:
          ASSERT_EQ(::symlink((player + "/settings.json").c_str(), out.c_str()), 0);
          break;
        case Target::Fifo:
          ASSERT_EQ(::mkfifo(out.c_str(), 0644), 0);
          break;
        case Target::Folder:
          ASSERT_EQ(::mkdir(out.c_str(), 0755), 0);
          break;
        case Target::FullDevice:
          out = "/dev/full";
          break;
        case Target::DiskFills:
          WriteFile(out, "the old file");
          limits.fileSizeLimit = 4096;  // the settings fit; no picture or sound does
          break;
      }
      std::vector<std::string> args;
      for (const std::string& a : cmd.args) args.push_back(Fill(Fill(a, "{out}", out), "{data}", data));

      hardening::ProcessResult r = hardening::RunParade(args, limits);
      if (r.signal != 0) {
        ADD_FAILURE() << "killed (a hang, or a crash): " << r.err.substr(0, 2000);
        continue;
      }
      // Compared whole, not printed: what a faulty write leaves there is a picture or a sound.
      EXPECT_TRUE(ReadFile(player + "/settings.json") == kStore) << "the player's settings were written over";
      if (c.target == Target::LinkToSettings) {
        EXPECT_EQ(r.exitCode, 0) << r.err;
        struct stat st {};
        ASSERT_EQ(::lstat(out.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << "the link was not replaced by the file";
        EXPECT_EQ(ReadFile(out).substr(0, cmd.magic.size()), cmd.magic);
        continue;
      }
      const char* cause = c.target == Target::Fifo         ? "it is a FIFO"
                          : c.target == Target::Folder     ? "it is a folder"
                          : c.target == Target::FullDevice ? "it is a character device"
                                                           : "File too large";
      EXPECT_EQ(r.exitCode, 2) << r.err;
      EXPECT_EQ(hardening::Lines(r.err), std::vector<std::string>{"parade: cannot write " + out + ": " + cause});
      if (c.target == Target::DiskFills) {
        EXPECT_EQ(ReadFile(out), "the old file") << "a part-written file took the old one's place";
        EXPECT_EQ(Names(outDir), std::vector<std::string>{"target"}) << "a temporary file was left behind";
      }
      if (c.target == Target::Fifo) {
        struct stat st {};
        EXPECT_TRUE(::lstat(out.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) << "the FIFO was replaced";
      }
    }
}
