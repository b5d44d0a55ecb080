// A process killed with SIGKILL in the middle of saving its settings leaves a file
// that parses and holds the values of one whole save: the last one it finished, or
// the one it was writing. The child reports each finished save through a pipe; the
// parent kills it after a varying number of them, so the kill lands at varying points
// of the next save.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <random>
#include <string>

#include "hardening/HardeningSupport.h"
#include "platform/core/Log.h"
#include "platform/settings/Settings.h"

namespace {

constexpr int kRounds = 200;
// Keys besides the game's four, so that each save writes some ten kilobytes and a torn
// or half-written file would have room to show.
constexpr int kPaddingKeys = 600;

// Generation n of the store: every key holds n, except "Vibration" (n % 2).
void SetGeneration(engine::Settings& s, int n) {
  for (const char* k : {"LastLevel", "LevelLoop", "Hearts"}) s.SetInt(k, n);
  s.SetInt("Vibration", n % 2);
  for (int i = 0; i < kPaddingKeys; ++i) s.SetInt("Pad" + std::to_string(i), n);
}

// The generation a file holds, or -1 with `why` when it is not one whole generation.
int GenerationOf(const std::string& text, std::string& why) {
  std::map<std::string, int> values;
  if (!engine::Settings::Parse(text, values, why)) return -1;
  if (values.size() != static_cast<size_t>(4 + kPaddingKeys)) {
    why = std::to_string(values.size()) + " keys";
    return -1;
  }
  const int n = values["Hearts"];
  for (auto& [k, v] : values)
    if (v != (k == "Vibration" ? n % 2 : n)) {
      why = "key " + k + " holds " + std::to_string(v) + " beside generation " + std::to_string(n);
      return -1;
    }
  return n;
}

// The child: saves generation after generation, reporting each one once it is saved.
[[noreturn]] void SaveForever(const std::string& path, int reportFd) {
  engine::Settings s;
  s.Open(path, nullptr);
  int n = s.GetInt("Hearts");
  for (int i = 0; i < 100000; ++i) {
    SetGeneration(s, ++n);
    if (!s.Save()) ::_exit(3);
    if (::write(reportFd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) ::_exit(4);
  }
  ::_exit(0);
}

}  // namespace

TEST(CrashSafety, SettingsKilledMidSaveHoldTheOldOrTheNewValues) {
  const std::string dir = hardening::TempDir(), path = dir + "/settings.json";
  {
    engine::Settings first;
    first.Open(path, nullptr);
    SetGeneration(first, 0);
    ASSERT_TRUE(first.Save());
  }
  std::mt19937 rng(20241222);
  int killedMidSave = 0, finishedUnseen = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      SaveForever(path, fds[1]);
    }
    ::close(fds[1]);
    const int wanted = std::uniform_int_distribution<int>(1, 4)(rng);
    int reported = -1, got = 0, n = 0;
    while (got < wanted && ::read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) {
      reported = n;
      ++got;
    }
    // A varying amount of work before the kill, to vary where in the save it lands.
    volatile unsigned spin = 0;
    const unsigned spins = std::uniform_int_distribution<unsigned>(0, 8000000)(rng);
    for (unsigned i = 0; i < spins; ++i) spin = spin + i;
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Saves that finished while this side was busy are still in the pipe.
    while (::read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) reported = n;
    ::close(fds[0]);
    ASSERT_EQ(got, wanted) << "the saving process stopped early, status " << status;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

    std::string why;
    const int held = GenerationOf(hardening::ReadFile(path), why);
    ASSERT_GE(held, 0) << "the settings file is torn: " << why;
    // The last reported save is durable; the one after it may have completed unseen.
    ASSERT_TRUE(held == reported || held == reported + 1)
        << "file holds generation " << held << ", last finished save was " << reported;
    if (held == reported) ++killedMidSave;
    else ++finishedUnseen;
  }
  // Opening the store after all that is quiet: nothing to put aside as corrupt.
  engine::Log log;
  engine::Settings after;
  after.Open(path, &log);
  EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
  EXPECT_FALSE(hardening::Exists(dir + "/settings.corrupt"));
  std::printf("crash safety: %d kills left the last reported save, %d the one after it (finished, unreported)\n",
              killedMidSave, finishedUnseen);
}
