// Whole-game figures of headless runs: the logic cost of a frame on the largest level
// with a full crowd, simulation speed over a whole level, heap allocations per
// steady-state frame and the load time of the largest level. Each figure is a counter
// of its benchmark; tools/bench sets them beside their goals.
#include <benchmark/benchmark.h>
#include <execinfo.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "players/Bot.h"
#include "host/Game.h"
#include "characters/Child.h"
#include "characters/SantaBag.h"
#include "crowd/Crowd.h"
#include "platform/core/Engine.h"

// ---------- counting allocator ----------
// Every global operator new is replaced; allocations are counted only while a
// benchmark asks for it, so the set-up and Google Benchmark itself are left out.
namespace {
bool gCounting = false;
long gAllocs = 0;
size_t gAllocBytes = 0;
// PARADE_ALLOC_TRACE=1: remember where counted allocations come from.
bool gTrace = false;
std::map<std::vector<void*>, long>* gSites = nullptr;

void Count(size_t n) {
  if (!gCounting) return;
  ++gAllocs;
  gAllocBytes += n;
  if (gTrace && gSites) {
    gCounting = false;  // the map allocates
    void* frames[10];
    int depth = backtrace(frames, 10);
    ++(*gSites)[std::vector<void*>(frames + 2, frames + std::max(depth, 2))];
    gCounting = true;
  }
}
void* Allocate(size_t n) {
  Count(n);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* AllocateAligned(size_t n, std::align_val_t a) {
  Count(n);
  size_t align = static_cast<size_t>(a);
  void* p = nullptr;
  if (posix_memalign(&p, align < sizeof(void*) ? sizeof(void*) : align, n ? n : 1) == 0) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(size_t n) { return Allocate(n); }
void* operator new[](size_t n) { return Allocate(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  Count(n);
  return std::malloc(n ? n : 1);
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
  Count(n);
  return std::malloc(n ? n : 1);
}
void* operator new(size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void* operator new[](size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;
constexpr double kBudgetMs = 1000.0 / 60.0;  // one frame at 60 per second
constexpr long kAttemptCapFrames = 600 * 60;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// CPU seconds the process has used (user and system).
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The level of the build with the most objects once loaded (ties: the later one).
struct LargestLevel {
  int index = -1;
  std::string file;
  size_t objects = 0;
};

const LargestLevel& FindLargestLevel() {
  static LargestLevel largest = [] {
    LargestLevel best;
    app::Game probe;
    std::string error;
    if (!probe.Boot(app::GameOptions{}, error)) {
      std::fprintf(stderr, "frame_bench: %s\n", error.c_str());
      return best;
    }
    for (int i = 1; i < probe.content().sceneCount(); ++i) {
      app::Game g;
      app::GameOptions o;
      o.scene = i;
      if (!g.Boot(o, error)) continue;
      size_t n = g.eng().objects().size();
      if (n >= best.objects) best = {i, g.content().buildList()[i], n};
    }
    return best;
  }();
  return largest;
}

// A booted level played by the bot, frame by frame, as `parade simulate --autoplay`.
struct Run {
  app::Game game;
  app::Bot bot;
  bool ok = false;
  std::string error;

  explicit Run(int scene) {
    app::GameOptions o;
    o.scene = scene;
    ok = game.Boot(o, error);
  }
  void Frame() {
    if (game.screen() == app::Game::Screen::InGame) bot.BeforeFrame(game);
    game.Frame(kFrame);
  }
  bool Ended() const { return game.screen() != app::Game::Screen::InGame; }
  // Fills the crowd: the level's first frame starts it, then children are added until
  // the formation has no free point.
  int FillCrowd() {
    Frame();
    Crowd* crowd = game.eng().FindObjectOfType<Crowd>();
    if (!crowd) return 0;
    for (int last = -1; crowd->ChildCount() != last && crowd->ChildCount() < 1000;) {
      last = crowd->ChildCount();
      crowd->SpawnNewChild();
    }
    return crowd->ChildCount();
  }
};

bool Prepare(benchmark::State& state, int& scene) {
  const LargestLevel& l = FindLargestLevel();
  if (l.index < 0) {
    state.SkipWithError("no level in the build");
    return false;
  }
  scene = l.index;
  state.SetLabel(l.file);
  state.counters["scene_index"] = l.index;
  return true;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

// Logic cost of each frame of a whole attempt at the largest level with a full crowd,
// from its load to 3 s after its end screen.
void BM_FrameCostFullCrowd(benchmark::State& state) {
  int scene = 0;
  if (!Prepare(state, scene)) return;
  std::vector<double> frameMs;
  int children = 0;
  for (auto _ : state) {
    Run run(scene);
    if (!run.ok) {
      state.SkipWithError(run.error.c_str());
      return;
    }
    children = run.FillCrowd();
    frameMs.reserve(kAttemptCapFrames);
    long endAt = -1;
    for (long f = 0; f < kAttemptCapFrames && (endAt < 0 || f < endAt + 180); ++f) {
      if (run.Ended() && endAt < 0) endAt = f;
      if (run.game.screen() == app::Game::Screen::InGame) run.bot.BeforeFrame(run.game);
      auto t0 = Clock::now();
      run.game.Frame(kFrame);
      frameMs.push_back(Ms(Clock::now() - t0));
    }
  }
  double median = Percentile(frameMs, 0.5), p99 = Percentile(frameMs, 0.99);
  state.counters["frames"] = static_cast<double>(frameMs.size());
  state.counters["children"] = children;
  state.counters["median_ms"] = median;
  state.counters["p99_ms"] = p99;
  state.counters["median_budget"] = median / kBudgetMs;
  state.counters["p99_budget"] = p99 / kBudgetMs;
}
BENCHMARK(BM_FrameCostFullCrowd)->Iterations(1)->Unit(benchmark::kMillisecond);

// Game seconds per wall second over a whole level: boot, then play to 3 s after the
// end screen, as `parade simulate --until-end` does. The bot stands in for the input
// file; its own thinking is timed apart, since a player's input costs the game nothing.
void BM_SimulationSpeed(benchmark::State& state) {
  int scene = 0;
  if (!Prepare(state, scene)) return;
  long frames = 0;
  double game = 0, withBot = 0, withBotCpu = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    const double c0 = CpuSeconds();
    Run run(scene);
    if (!run.ok) {
      state.SkipWithError(run.error.c_str());
      return;
    }
    game += std::chrono::duration<double>(Clock::now() - t0).count();
    long endAt = -1, f = 0;
    for (; f < kAttemptCapFrames && (endAt < 0 || f < endAt + 180); ++f) {
      if (run.Ended() && endAt < 0) endAt = f;
      if (run.game.screen() == app::Game::Screen::InGame) run.bot.BeforeFrame(run.game);
      auto f0 = Clock::now();
      run.game.Frame(kFrame);
      game += std::chrono::duration<double>(Clock::now() - f0).count();
    }
    withBot += std::chrono::duration<double>(Clock::now() - t0).count();
    withBotCpu += CpuSeconds() - c0;
    frames += f;
  }
  const double gameSeconds = static_cast<double>(frames) / 60.0;
  state.counters["game_seconds"] = gameSeconds;
  state.counters["wall_seconds"] = game;
  state.counters["speed_x"] = game > 0 ? gameSeconds / game : 0;
  state.counters["with_bot_speed_x"] = withBot > 0 ? gameSeconds / withBot : 0;
  // The same by the process's CPU time: a machine shared with other work stretches only
  // the wall clock.
  state.counters["with_bot_cpu_speed_x"] = withBotCpu > 0 ? gameSeconds / withBotCpu : 0;
}
BENCHMARK(BM_SimulationSpeed)->Iterations(3)->Unit(benchmark::kMillisecond);

void PrintAllocationSites() {
  std::vector<std::pair<long, std::vector<void*>>> sites;
  for (auto& [stack, n] : *gSites) sites.push_back({n, stack});
  std::sort(sites.begin(), sites.end(), [](auto& a, auto& b) { return a.first > b.first; });
  for (size_t i = 0; i < sites.size() && i < 12; ++i) {
    std::fprintf(stderr, "--- %ld allocations from:\n", sites[i].first);
    backtrace_symbols_fd(sites[i].second.data(), static_cast<int>(sites[i].second.size()), 2);
  }
}

// Heap allocations per frame of steady play over a whole level: the largest level from
// 2 s after its load until the crowd reaches the finish, with the bot playing and,
// besides the level's own bombs, a bomb burst out of Santa's bag every 3 s. The finale
// (gifts thrown to every child) is counted apart. Bullet's own allocator is not seen.
void BM_AllocationsPerFrame(benchmark::State& state) {
  constexpr int kWarmUpFrames = 120, kBurstEvery = 180;
  int scene = 0;
  if (!Prepare(state, scene)) return;
  gTrace = std::getenv("PARADE_ALLOC_TRACE") != nullptr;
  if (gTrace) gSites = new std::map<std::vector<void*>, long>();
  long allocs = 0, finaleAllocs = 0;
  size_t bytes = 0;
  int counted = 0, bursts = 0;
  for (auto _ : state) {
    Run run(scene);
    if (!run.ok) {
      state.SkipWithError(run.error.c_str());
      return;
    }
    for (int f = 0; f < kWarmUpFrames; ++f) run.Frame();
    gAllocs = 0;
    gAllocBytes = 0;
    Crowd* crowd = run.game.eng().FindObjectOfType<Crowd>();
    SantaBag* bag = run.game.eng().FindObjectOfType<SantaBag>();
    for (counted = 0; counted < kAttemptCapFrames && !run.Ended() && crowd && !crowd->ReachedFinal(); ++counted) {
      // The bot's decision is the player's, not the game's: only the frame counts.
      if (run.game.screen() == app::Game::Screen::InGame) run.bot.BeforeFrame(run.game);
      gCounting = true;
      if (bag && counted % kBurstEvery == kBurstEvery - 1) {
        bag->BombReachBag();
        ++bursts;
      }
      run.game.Frame(kFrame);
      gCounting = false;
    }
    allocs = gAllocs;
    bytes = gAllocBytes;
    for (const engine::Event& e : run.game.eng().events.events())
      if (e.type == "pickup")
        if (const engine::EventValue* v = e.Get("item"); v && std::get<std::string>(*v) == "bomb") ++bursts;
    // The finale: from the finish to the end screen (counted, not traced).
    gAllocs = 0;
    const bool trace = gTrace;
    gTrace = false;
    gCounting = true;
    for (long f = 0; f < kAttemptCapFrames && !run.Ended(); ++f) run.game.Frame(kFrame);
    gCounting = false;
    gTrace = trace;
    finaleAllocs = gAllocs;
  }
  if (gTrace) PrintAllocationSites();
  state.counters["frames"] = counted;
  state.counters["bursts"] = bursts;
  state.counters["allocs"] = static_cast<double>(allocs);
  state.counters["allocs_per_frame"] = counted ? static_cast<double>(allocs) / counted : 0;
  state.counters["bytes_per_frame"] = counted ? static_cast<double>(bytes) / counted : 0;
  state.counters["finale_allocs"] = static_cast<double>(finaleAllocs);
}
BENCHMARK(BM_AllocationsPerFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// Frames from a swipe's recognition (its "swipe" event in the record) to the first frame
// whose end shows the crowd moved: sideways for left and right (the crowd's x), a child
// rising or sinking for up and down. Swipes are a finger's: a press, a drag of a fifth
// of the screen over four frames, a release, 1.5 s apart, on the largest level.
void BM_SwipeToMotion(benchmark::State& state) {
  constexpr int kWarmUpFrames = 120, kGapFrames = 90, kDragFrames = 4, kWatchFrames = 30;
  int scene = 0;
  if (!Prepare(state, scene)) return;
  std::vector<int> lags;
  for (auto _ : state) {
    Run run(scene);
    if (!run.ok) {
      state.SkipWithError(run.error.c_str());
      return;
    }
    for (int f = 0; f < kWarmUpFrames; ++f) run.game.Frame(kFrame);
    engine::Engine& e = run.game.eng();
    const engine::Vector2 dirs[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {-1, 0}, {1, 0}, {0, 1}, {0, -1}};
    for (int k = 0; k < 4; ++k)
      for (const engine::Vector2& dir : dirs) {
        Crowd* crowd = e.FindObjectOfType<Crowd>();
        if (!crowd || run.Ended()) break;
        // Where the crowd stands, seen at the end of each frame.
        auto pose = [&] {
          std::vector<float> p{crowd->transform().position().x};
          for (const Child* c : crowd->Childs())
            if (c) p.push_back(c->transform().localPosition().y);
          return p;
        };
        const size_t seen = e.events.events().size();
        const engine::Vector2 from = e.screenSize * 0.5f, span = dir * e.screenSize * 0.2f;
        long recognised = -1, moved = -1;
        std::vector<float> prev = pose(), atSwipe;
        for (int f = 0; f < kDragFrames + 2 + kWatchFrames && moved < 0; ++f) {
          if (f == 0) e.pointerInput.Press(from);
          else if (f <= kDragFrames) e.pointerInput.Drag(from + span * (static_cast<float>(f) / kDragFrames));
          else if (f == kDragFrames + 1) e.pointerInput.Release();
          const long frame = e.time.frameCount;
          run.game.Frame(kFrame);
          std::vector<float> now = pose();
          if (recognised < 0)
            for (size_t i = seen; i < e.events.events().size(); ++i)
              if (e.events.events()[i].type == "swipe") {
                recognised = e.events.events()[i].frame;
                atSwipe = prev;  // the crowd as it stood before the recognising frame
              }
          if (recognised >= 0 && now.size() == atSwipe.size() && now != atSwipe) moved = frame;
          prev = std::move(now);
        }
        // A swipe the crowd may not carry out (a blocked lane, a full floor) moves nothing.
        if (recognised >= 0 && moved >= 0) lags.push_back(static_cast<int>(moved - recognised));
        for (int f = 0; f < kGapFrames; ++f) run.game.Frame(kFrame);
      }
  }
  double sum = 0;
  int worst = 0;
  for (int l : lags) {
    sum += l;
    worst = std::max(worst, l);
  }
  state.counters["swipes"] = static_cast<double>(lags.size());
  state.counters["worst_frames"] = worst;
  state.counters["mean_frames"] = lags.empty() ? 0 : sum / static_cast<double>(lags.size());
}
BENCHMARK(BM_SwipeToMotion)->Iterations(1)->Unit(benchmark::kMillisecond);

// Loading the largest level over an open one, as the win screen's button does: parse,
// build, designer checks and Awake.
void BM_LevelLoad(benchmark::State& state) {
  int scene = 0;
  if (!Prepare(state, scene)) return;
  Run run(scene);
  if (!run.ok) {
    state.SkipWithError(run.error.c_str());
    return;
  }
  double totalMs = 0;
  long loads = 0;
  for (auto _ : state) {
    std::string error;
    auto t0 = Clock::now();
    bool ok = run.game.eng().LoadSceneNow(scene, &error);
    totalMs += Ms(Clock::now() - t0);
    ++loads;
    if (!ok) {
      state.SkipWithError(error.c_str());
      return;
    }
    // The log and events grow with each load; keep them from weighing on the next.
    state.PauseTiming();
    run.game.eng().log.Clear();
    run.game.eng().events.Clear();
    state.ResumeTiming();
  }
  double mean = loads ? totalMs / static_cast<double>(loads) : 0;
  state.counters["load_ms"] = mean;
  state.counters["frame_fraction"] = mean / kBudgetMs;
  state.counters["objects"] = static_cast<double>(FindLargestLevel().objects);
}
BENCHMARK(BM_LevelLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
