// Scratch files, the real build's levels and child processes for the hardening suite.
#include "hardening/HardeningSupport.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/SceneFixture.h"
#include "support/ScratchFiles.h"

namespace hardening {

// Gives the tests plain file access and a child run whose whole result comes back in one struct.
// RunParade ties the helpers together: it takes a folder from TempDir, forks, sends the child's
// output to two files there, finds the program through ParadePath and, once the child has ended,
// reads both files with ReadFile. LevelIndices reads through ReadFile too, so a build list that
// cannot be read ends as an empty result.
std::string TempDir() { return MakeTempDir("hardening"); }

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::vector<int> LevelIndices() {
  std::vector<int> out;
  // With exceptions off, bad JSON comes back discarded, and so does the "<missing>" that ReadFile
  // gives.
  auto j = nlohmann::json::parse(ReadFile(ContentDir() + "/build.json"), nullptr, false);
  if (j.is_discarded() || !j.contains("scenes") || !j["scenes"].is_array()) return out;
  for (int i = 1; i < static_cast<int>(j["scenes"].size()); ++i) out.push_back(i);
  return out;
}

std::string ParadePath() {
  if (const char* p = std::getenv("PARADE_BIN")) return p;
  char buf[4096];
  // readlink writes no terminator, so one byte is held back for the zero set below.
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  buf[n] = 0;
  std::string exe(buf);
  // /b/tests becomes /b/parade.
  std::string parade = exe.substr(0, exe.find_last_of('/')) + "/parade";
  return ::access(parade.c_str(), X_OK) == 0 ? parade : "";
}

ProcessResult RunParade(const std::vector<std::string>& args, const RunLimits& limits) {
  ProcessResult r;
  std::string dir = TempDir();
  std::string outPath = dir + "/stdout", errPath = dir + "/stderr";
  pid_t pid = ::fork();
  if (pid == 0) {
    int in = ::open("/dev/null", O_RDONLY);
    int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    // The ignored signal and the cap both survive execv, so they govern parade itself, its
    // redirected stdout and stderr files included.
    if (limits.fileSizeLimit >= 0) {
      // Writes past the cap fail with EFBIG instead of ending the process.
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit cap{static_cast<rlim_t>(limits.fileSizeLimit), static_cast<rlim_t>(limits.fileSizeLimit)};
      ::setrlimit(RLIMIT_FSIZE, &cap);
    }
    // putenv keeps the pointer, not a copy; the strings in `limits` outlive the execv. Set before
    // ParadePath runs, so a PARADE_BIN entry also picks the program.
    for (const std::string& e : limits.env) ::putenv(const_cast<char*>(e.c_str()));
    std::string parade = ParadePath();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(parade.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // execv reads up to this null. It returns only on failure, as with an empty path, and the
    // child then ends with 127.
    argv.push_back(nullptr);
    ::execv(parade.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  if (pid > 0) {
    // Polled, so a child that hangs is killed at its time instead of holding the suite.
    for (long waited = 0;; waited += 10) {
      if (::waitpid(pid, &status, WNOHANG) == pid) break;
      if (waited >= limits.timeoutSeconds * 1000L) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        break;
      }
      ::usleep(10000);
    }
  }
  if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  r.out = ReadFile(outPath);
  r.err = ReadFile(errPath);
  ::unlink(outPath.c_str());
  ::unlink(errPath.c_str());
  ::rmdir(dir.c_str());
  return r;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    if (!l.empty()) out.push_back(l);
  return out;
}

long ResidentBytes() {
  std::ifstream in("/proc/self/statm");
  long size = 0, resident = 0;
  in >> size >> resident;
  // statm counts pages: 1000 resident pages of 4096 bytes give 4,096,000.
  return resident * ::sysconf(_SC_PAGESIZE);
}

}  // namespace hardening
