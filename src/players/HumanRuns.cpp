// Runs the human-like bot over the levels in forked workers and gathers the results.
#include "players/HumanRuns.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <thread>

#include "host/Game.h"
#include "crowd/Crowd.h"

namespace app {

namespace {

constexpr long kFramesPerSecond = 60;
// As `simulate` and the perfect bot's runs: an attempt is given up after this long.
constexpr long kAttemptCapFrames = 600 * kFramesPerSecond;

// What a worker sends back for one run.
struct Record {
  int job;
  int ended, won, children;
  int failed;
};

bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

HumanRun PlayHumanLevel(const std::string& contentDir, int index, uint64_t seed, const HumanProfile& profile) {
  HumanRun run;
  Game game;
  GameOptions o;
  o.contentDir = contentDir;
  o.scene = index;
  o.seed = seed;
  // No data dir: an empty store in memory, as a first-time player's.
  if (!game.Boot(o, run.error)) return run;
  HumanBot bot(seed, profile);
  bot.OnSceneLoaded();
  for (long f = 0; f < kAttemptCapFrames; ++f) {
    bot.BeforeFrame(game);
    game.Frame();
    // One attempt: a scene load here would be a restart or the next level.
    if (game.eng().activeSceneIndex() != index) break;
    const Game::Screen s = game.screen();
    if (s == Game::Screen::InGame) continue;
    run.ended = true;
    run.won = s == Game::Screen::Win;
    if (Crowd* c = game.eng().FindObjectOfType<Crowd>(); c && run.won) run.children = c->ChildCount();
    break;
  }
  return run;
}

void WilsonInterval(int won, int runs, double& low, double& high) {
  if (runs <= 0) {
    low = 0;
    high = 1;
    return;
  }
  constexpr double z = 1.959963984540054;  // the normal quantile of 97.5 %
  const double n = runs, p = won / n, z2 = z * z;
  const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
  const double half = z / (1 + z2 / n) * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n));
  low = std::max(0.0, centre - half);
  high = std::min(1.0, centre + half);
}

HumanProfile CarelessProfile(HumanProfile p) {
  p.lateShare *= 2;
  p.missShare *= 2;
  return p;
}

HumanProfile CarefulProfile(HumanProfile p) {
  p.lateShare *= 0.5f;
  p.missShare *= 0.5f;
  return p;
}

std::vector<HumanSummary> PlayHumanRuns(const std::string& contentDir, const std::vector<int>& levels, int runs,
                                        const HumanProfile& profile, int workersWanted) {
  std::vector<HumanSummary> out(levels.size());
  const int jobs = static_cast<int>(levels.size()) * std::max(0, runs);
  if (jobs == 0) return out;
  for (HumanSummary& s : out) s.outcomes.assign(static_cast<size_t>(runs), '-');
  const int wanted = workersWanted > 0 ? workersWanted : static_cast<int>(std::thread::hardware_concurrency());
  const int workers = std::clamp(wanted, 1, jobs);
  // Nothing buffered may be written twice by the children.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);

  std::vector<int> fds;
  std::vector<pid_t> pids;
  std::string startError;
  for (int w = 0; w < workers; ++w) {
    int p[2];
    if (::pipe(p) != 0) {
      startError = std::string("cannot make a pipe: ") + std::strerror(errno);
      break;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
      startError = std::string("cannot start a worker: ") + std::strerror(errno);
      ::close(p[0]);
      ::close(p[1]);
      break;
    }
    if (pid == 0) {
      ::close(p[0]);
      for (int fd : fds) ::close(fd);
      // Every workers-th job, level by level: each worker meets long and short levels.
      for (int j = w; j < jobs; j += workers) {
        const int level = levels[static_cast<size_t>(j / runs)];
        const HumanRun r = PlayHumanLevel(contentDir, level, static_cast<uint64_t>(j % runs + 1), profile);
        const Record rec{j, r.ended, r.won, r.children, r.error.empty() ? 0 : 1};
        if (!WriteAll(p[1], &rec, sizeof rec)) break;
      }
      ::close(p[1]);
      // No destructors and no second flush of the parent's streams in a worker.
      ::_exit(0);
    }
    ::close(p[1]);
    fds.push_back(p[0]);
    pids.push_back(pid);
  }

  std::vector<bool> seen(static_cast<size_t>(jobs), false);
  // A worker's pipe holds a few bytes a run, far below its buffer: reading the pipes
  // one after the other never stalls a worker for long.
  for (int fd : fds) {
    Record rec;
    size_t have = 0;
    for (;;) {
      const ssize_t n = ::read(fd, reinterpret_cast<char*>(&rec) + have, sizeof rec - have);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      have += static_cast<size_t>(n);
      if (have < sizeof rec) continue;
      have = 0;
      if (rec.job < 0 || rec.job >= jobs || seen[static_cast<size_t>(rec.job)]) continue;
      seen[static_cast<size_t>(rec.job)] = true;
      HumanSummary& s = out[static_cast<size_t>(rec.job / runs)];
      if (rec.failed && s.error.empty()) s.error = "a run could not start (seed " + std::to_string(rec.job % runs + 1) + ")";
      ++s.runs;
      s.won += rec.won ? 1 : 0;
      s.meanChildren += rec.children;
      s.outcomes[static_cast<size_t>(rec.job % runs)] = rec.won ? 'W' : 'L';
    }
    ::close(fd);
  }
  for (pid_t pid : pids) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  for (size_t i = 0; i < out.size(); ++i) {
    HumanSummary& s = out[i];
    if (s.runs < runs && s.error.empty())
      s.error = !startError.empty() ? startError : std::to_string(runs - s.runs) + " of " + std::to_string(runs) + " runs did not finish";
    s.wonShare = s.runs > 0 ? static_cast<double>(s.won) / runs : 0;
    s.meanChildren = s.runs > 0 ? s.meanChildren / runs : 0;
    WilsonInterval(s.won, runs, s.wonLow, s.wonHigh);
  }
  return out;
}

}  // namespace app
