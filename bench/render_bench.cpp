// Frame time of the largest level offscreen at 540 x 960 (game logic plus rendering,
// waited for with glFinish so the software rasteriser's work is counted), as the
// median and the 99th percentile, and the draw calls per frame. Beside it, the
// renderer's own processor work: its build step (the scene walk, the models, the
// static scenery, vertices transformed) and the processor time of the whole Render
// call on this thread (with Mesa's vertex stage, which runs in the calling thread).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "players/Bot.h"
#include "host/Game.h"
#include "platform/core/Engine.h"
#include "platform/core/Camera.h"
#include "render/GlContext.h"
#include "render/PreviewScene.h"
#include "render/Renderer.h"
#include "render/SceneCollect.h"

namespace {

// Runs as one chain: a GL context shared by the process is made first, the levels are booted in
// turn to find the one with the most objects, and that level is booted again and played by the
// bot. Each frame is timed in three parts, and the samples become counters after the last frame.
// Without a level to play, a preview scene goes through the same loop.
constexpr int kWidth = 540, kHeight = 960;
constexpr int kWarmupFrames = 60;
constexpr int kMeasuredFrames = 1800;  // 30 s of play

// Members are destroyed in reverse order, so the renderer goes while its context still exists;
// keep the context declared first.
struct Gl {
  render::GlContext context;
  render::Renderer renderer;
  bool ok = false;
  std::string error;
};

// Built on the first call and kept until exit. A failed set-up is kept too, so a later call
// returns the same error instead of trying again.
Gl& SharedGl() {
  static std::unique_ptr<Gl> gl = [] {
    // The final 0 leaves a driver already set in the environment in force. This has to come before
    // Create for the context to see it.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto g = std::make_unique<Gl>();
    render::ContextOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.visible = false;
    o.resizable = false;
    o.vsync = false;
    g->ok = g->context.Create(o, g->error) && g->renderer.Init(g->context, "", g->error);
    if (g->ok) std::fprintf(stderr, "render_bench: %s\n", g->context.description().c_str());
    return g;
  }();
  return *gl;
}

std::string ContentDir() {
  const char* c = std::getenv("PARADE_CONTENT");
  return c ? c : app::DefaultContentDir();
}

// The level with the most objects once loaded; -1 when there is no content.
int LargestLevel(int& objects) {
  objects = 0;
  int best = -1;
  if (!std::ifstream(ContentDir() + "/build.json").good()) return -1;
  // Scene 0 is never measured, and the scan stops at 63 at the latest. The comparison below is
  // strict, so on a tie the earlier level stays.
  for (int scene = 1; scene < 64; ++scene) {
    app::Game game;
    app::GameOptions o;
    o.contentDir = ContentDir();
    o.scene = scene;
    std::string error;
    if (!game.Boot(o, error)) break;
    if (game.eng().activeSceneIndex() != scene) break;
    int n = static_cast<int>(game.eng().objects().size());
    if (n > objects) {
      objects = n;
      best = scene;
    }
    if (scene + 1 >= game.eng().sceneCount()) break;
  }
  return best;
}

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  // Rounds to the nearest rank: with 1800 samples, p = 0.99 gives 0.99 * 1799 + 0.5 = 1781.51, so
  // index 1781, and p = 1 gives the last, the maximum.
  size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

void BM_LargestLevelFrame(benchmark::State& state) {
  Gl& gl = SharedGl();
  if (!gl.ok) {
    state.SkipWithError(gl.error.c_str());
    return;
  }
  int objects = 0;
  const int scene = LargestLevel(objects);
  // Argument 1: static scenery from buffers built once; 0: every model every frame.
  gl.renderer.SetStaticScenery(state.range(0) != 0);
  for (auto _ : state) {
    app::Game game;
    app::GameOptions o;
    o.contentDir = ContentDir();
    o.scene = scene;
    o.screenW = kWidth;
    o.screenH = kHeight;
    std::string error;
    std::unique_ptr<engine::Engine> preview;
    engine::Registry registry;
    engine::Engine* eng = nullptr;
    if (scene >= 0 && game.Boot(o, error)) {
      eng = &game.eng();
    } else {
      // No level content: the showcase scene with a large crowd stands in.
      preview = std::make_unique<engine::Engine>(registry);
      render::BuildPreviewScene(*preview, 10);
      eng = preview.get();
    }
    app::Bot bot;
    std::vector<double> ms, logicMs, drawMs, finishMs, buildMs, renderCpuMs;
    int rebuilds = 0, staticInstances = 0;
    ms.reserve(kMeasuredFrames);
    long drawCalls = 0;
    int maxDrawCalls = 0;
    for (int f = 0; f < kWarmupFrames + kMeasuredFrames; ++f) {
      auto t0 = std::chrono::steady_clock::now();
      if (preview) {
        preview->Frame(1.0f / 60.0f);
      } else {
        if (game.screen() == app::Game::Screen::InGame) bot.BeforeFrame(game);
        game.Frame();
      }
      auto tLogic = std::chrono::steady_clock::now();
      const double cpu0 = ThreadCpuMs();
      gl.renderer.Render(*eng, kWidth, kHeight);
      const double cpu1 = ThreadCpuMs();
      auto tDraw = std::chrono::steady_clock::now();
      gl.renderer.Finish();
      auto t1 = std::chrono::steady_clock::now();
      if (f < kWarmupFrames) continue;
      using Ms = std::chrono::duration<double, std::milli>;
      ms.push_back(Ms(t1 - t0).count());
      logicMs.push_back(Ms(tLogic - t0).count());
      drawMs.push_back(Ms(tDraw - tLogic).count());
      finishMs.push_back(Ms(t1 - tDraw).count());
      buildMs.push_back(gl.renderer.stats().buildMs);
      renderCpuMs.push_back(cpu1 - cpu0);
      rebuilds += gl.renderer.stats().staticRebuilt ? 1 : 0;
      staticInstances = std::max(staticInstances, gl.renderer.stats().staticInstances);
      drawCalls += gl.renderer.stats().drawCalls;
      maxDrawCalls = std::max(maxDrawCalls, gl.renderer.stats().drawCalls);
    }
    state.counters["scene"] = scene;
    state.counters["objects"] = static_cast<double>(eng->objects().size());
    state.counters["p50_ms"] = Percentile(ms, 0.5);
    state.counters["p99_ms"] = Percentile(ms, 0.99);
    state.counters["max_ms"] = Percentile(ms, 1.0);
    // Where the median frame goes: game logic, building and issuing the draws, and
    // the rasteriser finishing them.
    state.counters["logic_p50_ms"] = Percentile(logicMs, 0.5);
    state.counters["draw_p50_ms"] = Percentile(drawMs, 0.5);
    state.counters["raster_p50_ms"] = Percentile(finishMs, 0.5);
    state.counters["build_p50_ms"] = Percentile(buildMs, 0.5);
    state.counters["build_p99_ms"] = Percentile(buildMs, 0.99);
    state.counters["render_cpu_p50_ms"] = Percentile(renderCpuMs, 0.5);
    state.counters["render_cpu_p99_ms"] = Percentile(renderCpuMs, 0.99);
    // Rebuilds of the static scenery while measured (the level's own comes before).
    state.counters["static_rebuilds"] = rebuilds;
    state.counters["max_static_instances"] = staticInstances;
    state.counters["instances"] = gl.renderer.stats().instances;
    state.counters["triangles"] = gl.renderer.stats().triangles;
    state.counters["draw_calls"] = static_cast<double>(drawCalls) / static_cast<double>(ms.size());
    state.counters["max_draw_calls"] = maxDrawCalls;
    state.counters["budget_ms"] = 1000.0 / 60.0;
  }
}
// The renderer's scene walk alone (no GL): the largest level 20 s into a bot's run,
// collected again and again as one frame would, with the static scenery on (1) or
// every model built every frame (0). Processor time per walk.
void BM_SceneWalk(benchmark::State& state) {
  int objects = 0;
  const int scene = LargestLevel(objects);
  app::Game game;
  app::GameOptions o;
  o.contentDir = ContentDir();
  o.scene = scene;
  std::string error;
  if (scene < 0 || !game.Boot(o, error)) {
    state.SkipWithError("no level content");
    return;
  }
  app::Bot bot;
  for (int f = 0; f < 20 * 60; ++f) {
    if (game.screen() == app::Game::Screen::InGame) bot.BeforeFrame(game);
    game.Frame();
  }
  render::SceneCollector collector;
  collector.SetStaticScenery(state.range(0) != 0);
  render::DrawLists lists;
  std::vector<const engine::Widget*> widgets;
  std::vector<const engine::Text*> labels;
  render::SceneView view;
  if (engine::Camera* cam = engine::Camera::Main()) {
    view.eye = cam->transform().position();
    view.forward = cam->transform().forward();
  }
  view.range = 85;
  view.time = game.eng().time.time;
  // The first walk builds the static buffers (the cost a level pays once).
  const double first0 = ThreadCpuMs();
  collector.Collect(game.eng(), view, lists, widgets, labels);
  state.counters["first_walk_ms"] = ThreadCpuMs() - first0;
  for (auto _ : state) {
    lists.Clear();
    widgets.clear();
    labels.clear();
    collector.Collect(game.eng(), view, lists, widgets, labels);
    benchmark::DoNotOptimize(lists.prims[0].data());
  }
  state.counters["instances"] = static_cast<double>(lists.InstanceCount());
  state.counters["static_instances"] = collector.scenery().shownInstances();
  state.counters["static_models"] = collector.scenery().entryCount();
  state.counters["static_ranges"] = static_cast<double>(collector.scenery().ranges().size());
  state.counters["static_vertices"] = static_cast<double>(collector.scenery().vertices().size() / render::kStaticFloats);
  state.counters["static_indices"] = static_cast<double>(collector.scenery().indices().size());
}
BENCHMARK(BM_SceneWalk)->ArgName("static")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_LargestLevelFrame)->ArgName("static")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
