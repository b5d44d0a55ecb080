// Finds the content folder, so `parade` runs from any working directory.
#include "host/ContentDir.h"

#include <unistd.h>

#include <cstdlib>

#ifndef PARADE_DATA_FROM_BIN
// The installed data folder relative to the installed executable's folder.
#define PARADE_DATA_FROM_BIN "../share/present-parade"
#endif

namespace app {

// Picks the content folder by precedence: the given path, then the environment variable, then
// candidates built from the executable's own path. The first two are taken as they are; only
// candidates are tested for a readable build.json.
std::string ExecutableDir() {
  char buf[4096];
  // readlink writes no terminator, so one byte is held back for the zero added below.
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  buf[n] = 0;
  std::string exe(buf);
  size_t slash = exe.find_last_of('/');
  // "/opt/bin/parade" gives "/opt/bin"; "/parade" keeps its slash and gives "/", since an empty
  // result means unknown.
  return slash == std::string::npos ? "" : exe.substr(0, slash == 0 ? 1 : slash);
}

std::vector<std::string> ContentCandidates() {
  std::vector<std::string> out;
  const std::string dir = ExecutableDir();
  if (dir.empty()) return out;
  // The root becomes an empty base, so the join gives "/content" and not "//content".
  const std::string base = dir == "/" ? "" : dir;
  out.push_back(base + "/content");
  out.push_back(base + "/" PARADE_DATA_FROM_BIN "/content");
  return out;
}

bool FindContentDir(const std::string& given, std::string& dir, std::string& error) {
  if (!given.empty()) {
    dir = given;
    return true;
  }
  // A variable set to nothing counts as unset.
  if (const char* env = std::getenv(kContentEnv); env && *env) {
    dir = env;
    return true;
  }
  std::string tried;
  for (const std::string& c : ContentCandidates()) {
    if (::access((c + "/build.json").c_str(), R_OK) == 0) {
      dir = c;
      return true;
    }
    tried += (tried.empty() ? "" : ", ") + c;
  }
  if (tried.empty()) tried = "none (the executable's folder is unknown)";
  error = std::string("no content folder with a build.json; tried ") + tried + " (give --content DIR or set " +
          kContentEnv + ")";
  return false;
}

}  // namespace app
