// What sound costs a headless run: `simulate` of the last level to its end with the
// game's sounds, against the same content without them (no bank, no effect, no event),
// and with the offline mix written to a WAV. tools/bench sets the overhead beside its
// goal (at most 10 % without --audio-out).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "players/Bot.h"
#include "host/Game.h"
#include "host/Simulate.h"
#include "platform/content/Content.h"

namespace {

namespace fs = std::filesystem;

// The game's content less its sounds: every other entry linked, not copied.
std::string SilentCopy(const std::string& content) {
  char tmpl[] = "/tmp/parade-audio-bench-XXXXXX";
  const char* made = ::mkdtemp(tmpl);
  if (!made) return "";
  for (const fs::directory_entry& e : fs::directory_iterator(content))
    if (e.path().filename() != "sounds") fs::create_symlink(fs::absolute(e.path()), fs::path(made) / e.path().filename());
  return made;
}

double RunMs(const std::string& content, int scene, const std::string& audioOut) {
  app::SimulateOptions o;
  o.game.contentDir = content;
  o.game.scene = scene;
  app::Bot bot;
  o.autopilot = &bot;
  o.untilEnd = true;
  o.audioOut = audioOut;
  std::ostringstream out, err;
  const auto t0 = std::chrono::steady_clock::now();
  const int code = app::RunSimulate(o, out, err);
  const auto t1 = std::chrono::steady_clock::now();
  if (code != 0) return -1;
  return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_SimulateAudioOverhead(benchmark::State& state) {
  const std::string content = app::DefaultContentDir();
  engine::Content c;
  std::string err;
  if (!c.Open(content, err)) {
    state.SkipWithError(err.c_str());
    return;
  }
  const int scene = c.sceneCount() - 1;
  const std::string silent = SilentCopy(content);
  const std::string wav = silent + "/bench.wav";
  std::vector<double> with, without, offline;
  for (auto _ : state) {
    // Interleaved, so a slow moment of the machine falls on all three alike.
    for (int i = 0; i < 7; ++i) {
      without.push_back(RunMs(silent, scene, ""));
      with.push_back(RunMs(content, scene, ""));
      offline.push_back(RunMs(content, scene, wav));
    }
  }
  fs::remove_all(silent);
  if (*std::min_element(with.begin(), with.end()) < 0 || *std::min_element(without.begin(), without.end()) < 0 ||
      *std::min_element(offline.begin(), offline.end()) < 0) {
    state.SkipWithError("a simulate run failed");
    return;
  }
  const double a = Median(without), b = Median(with), w = Median(offline);
  state.counters["scene_index"] = scene;
  state.counters["silent_ms"] = a;
  state.counters["sound_ms"] = b;
  state.counters["audio_out_ms"] = w;
  state.counters["overhead"] = b / a - 1.0;
  state.counters["audio_out_overhead"] = w / a - 1.0;
}
BENCHMARK(BM_SimulateAudioOverhead)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
