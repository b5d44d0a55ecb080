// Helpers of the hardening suite: scratch folders, files, the levels of the real
// build, and running the `parade` program as a separate process (so that a crash
// fails one case instead of the whole suite).
#pragma once

#include <string>
#include <vector>

namespace hardening {

// A fresh folder under /tmp.
std::string TempDir();
void WriteFile(const std::string& path, const std::string& text);
// Contents, or "<missing>" when the file cannot be read.
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);

// Build indices of the levels (1 and up) listed by content/build.json.
std::vector<int> LevelIndices();

// The `parade` program built beside this test program; empty when it is not there.
std::string ParadePath();

struct ProcessResult {
  int exitCode = -1;  // -1 when killed by a signal
  int signal = 0;  // SIGKILL also when it ran past its time
  std::string out, err;
};
// How a child runs: a run past `timeoutSeconds` is killed (a hang fails its case, not
// the suite); `fileSizeLimit` >= 0 caps the files it writes (a full disk, seen as
// EFBIG); `env` entries ("NAME=value") are added to its environment.
struct RunLimits {
  int timeoutSeconds = 300;
  long fileSizeLimit = -1;
  std::vector<std::string> env;
};
// Runs parade with these arguments (no shell), stdin from /dev/null.
ProcessResult RunParade(const std::vector<std::string>& args, const RunLimits& limits = {});

// The lines of `text` that are not empty.
std::vector<std::string> Lines(const std::string& text);

// Resident memory of this process in bytes.
long ResidentBytes();

}  // namespace hardening
