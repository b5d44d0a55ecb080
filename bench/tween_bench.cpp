// Per-tween update cost of the tween engine: 5000 float tweens, 3500 sequences of three
// tweens, and a churn of replaced sequences; the same float workload on tweeny, stepped
// by the same frame time. Prints tweeny/ours and the allocations made per frame.
#include <benchmark/benchmark.h>

#include <cstdint>  // tweeny's header needs the fixed-width integers first
#include <tweeny/tweeny.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/tween/TweenEngine.h"

// --- allocation counter: every global new in the process goes through here ---
namespace {
std::atomic<uint64_t> gAllocations{0};
}

// Out of line: inlined next to a delete, GCC mistakes the malloc/free pair for a mismatch.
[[gnu::noinline]] void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t n) { return operator new(n); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// Over-aligned types (the engine's slots are cache-line aligned) come through these.
[[gnu::noinline]] void* operator new(std::size_t n, std::align_val_t a) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  std::size_t align = static_cast<std::size_t>(a);
  if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFloatTweens = 5000;
constexpr int kSequences = 3500;
constexpr int kPerSequence = 3;
constexpr int kAllocFrames = 600;  // frames run after each benchmark to count allocations
constexpr int kRepetitions = 10;

std::map<std::string, double> gNsPerTween;
std::map<std::string, double> gAllocsPerFrame;

// A bare engine: the tween engine needs one to exist, nothing else.
struct World {
  Registry registry;
  std::unique_ptr<Engine> engine;
  World() {
    engine = std::make_unique<Engine>(registry);
    tw::SetCapacity(kSequences * (kPerSequence + 1) + kFloatTweens, kSequences + 16);
  }
  TweenEngine& tweens() { return engine->tweens(); }
};

template <class StepFn>
double CountAllocations(StepFn step) {
  uint64_t before = gAllocations.load();
  for (int i = 0; i < kAllocFrames; ++i) step();
  return static_cast<double>(gAllocations.load() - before) / kAllocFrames;
}

void Finish(benchmark::State& state, const char* name, int tweensPerFrame, double allocsPerFrame) {
  state.SetItemsProcessed(state.iterations() * tweensPerFrame);
  state.counters["allocs/frame"] = allocsPerFrame;
  gAllocsPerFrame[name] = allocsPerFrame;
}

void BM_OursFloat(benchmark::State& state) {
  World w;
  std::vector<float> sink(kFloatTweens);
  for (int i = 0; i < kFloatTweens; ++i) {
    float* out = &sink[i];
    // Staggered lengths so the loops wrap on different frames.
    tw::Float(0, 1, 0.5f + 0.001f * (i % 997), [out](float v) { *out = v; }).SetLoops(-1);
  }
  w.tweens().Update(kFrame, kFrame);
  for (auto _ : state) {
    w.tweens().Update(kFrame, kFrame);
    benchmark::DoNotOptimize(sink.data());
  }
  Finish(state, "ours float", kFloatTweens, CountAllocations([&] { w.tweens().Update(kFrame, kFrame); }));
}

void BM_OursSequences(benchmark::State& state) {
  World w;
  std::vector<float> sink(kSequences * kPerSequence);
  for (int i = 0; i < kSequences; ++i) {
    float* out = &sink[i * kPerSequence];
    Sequence s = tw::NewSequence();
    s.Append(tw::Float(0, 1, 0.3f, [out](float v) { out[0] = v; }))
        .Join(tw::Float(1, 0, 0.2f, [out](float v) { out[1] = v; }))
        .Append(tw::Float(0, 2, 0.25f + 0.001f * (i % 101), [out](float v) { out[2] = v; }))
        .SetLoops(-1);
  }
  w.tweens().Update(kFrame, kFrame);
  for (auto _ : state) {
    w.tweens().Update(kFrame, kFrame);
    benchmark::DoNotOptimize(sink.data());
  }
  Finish(state, "ours sequences", kSequences * kPerSequence,
         CountAllocations([&] { w.tweens().Update(kFrame, kFrame); }));
}

// The game's pattern: each frame some objects replace their running sequence (kill,
// then a fresh one with a move, a rotation and a callback) and start a delayed call.
void BM_OursSequenceChurn(benchmark::State& state) {
  World w;
  constexpr int kObjects = 500;
  std::vector<GameObject*> objs;
  for (int i = 0; i < kObjects; ++i) objs.push_back(w.engine->CreateObject("o"));
  std::vector<Sequence> fields(kObjects);
  int frame = 0;
  auto step = [&] {
    for (int i = frame % 10; i < kObjects; i += 10) {
      fields[i].Kill();
      fields[i] = tw::NewSequence();
      Transform& t = objs[i]->transform();
      fields[i].Append(tw::MoveLocal(t, Vector3(0, 0, 0), 0.3f))
          .Join(tw::RotateLocal(t, Vector3(0, 0, 0), 0.1f))
          .AppendCallback([&t] { t.SetLocalScale(Vector3(1, 1, 1)); });
      tw::DelayedCall(0.2f, [] {});
    }
    w.tweens().Update(kFrame, kFrame);
    ++frame;
  };
  for (int i = 0; i < 60; ++i) step();
  for (auto _ : state) step();
  Finish(state, "ours churn", kObjects / 10 * 4, CountAllocations(step));
}

// What most of a level's frames spend their tween time on: every gift and bomb on a
// shelf bobs (a yoyo of its model's local y) and turns (a full turn about y, restarted),
// each a sequence of one tween, as StartIdleBounce and StartIdleRotation make them.
void BM_OursIdleLoops(benchmark::State& state) {
  World w;
  constexpr int kItems = 1000;
  std::vector<Sequence> loops;
  for (int i = 0; i < kItems; ++i) {
    GameObject* item = w.engine->CreateObject("item");
    GameObject* model = w.engine->CreateObject("Model", &item->transform());
    Transform& t = model->transform();
    const float duration = 1.0f + 0.003f * (i % 97);
    Sequence bob = tw::NewSequence();
    bob.Append(tw::MoveLocalY(t, t.localPosition().y + 0.2f, duration))
        .SetLoops(-1, LoopType::Yoyo)
        .SetLink(item);
    Sequence turn = tw::NewSequence();
    turn.Append(tw::RotateLocal(t, Vector3(0, 360, 0), 2 * duration, RotateMode::FastBeyond360))
        .SetLoops(-1, LoopType::Restart)
        .SetLink(item);
    loops.push_back(bob);
    loops.push_back(turn);
  }
  w.tweens().Update(kFrame, kFrame);
  for (auto _ : state) w.tweens().Update(kFrame, kFrame);
  Finish(state, "ours idle loops", 2 * kItems, CountAllocations([&] { w.tweens().Update(kFrame, kFrame); }));
}

void BM_TweenyFloat(benchmark::State& state) {
  std::vector<float> sink(kFloatTweens);
  std::vector<tweeny::tween<float>> tweens;
  tweens.reserve(kFloatTweens);
  for (int i = 0; i < kFloatTweens; ++i) {
    float* out = &sink[i];
    auto t = tweeny::from(0.0f).to(1.0f).during(500 + (i % 997)).via(tweeny::easing::quadraticOut);
    t.onStep([out](float v) {
      *out = v;
      return false;
    });
    tweens.push_back(std::move(t));
  }
  // tweeny counts whole milliseconds: 1/60 s is stepped as 17, 17, 16 ms.
  int frame = 0;
  auto step = [&] {
    int32_t ms = (frame++ % 3 == 2) ? 16 : 17;
    for (auto& t : tweens) {
      t.step(ms);
      if (t.progress() >= 1.0f) t.seek(0);  // loop, as ours do
    }
  };
  step();
  for (auto _ : state) {
    step();
    benchmark::DoNotOptimize(sink.data());
  }
  Finish(state, "tweeny float", kFloatTweens, CountAllocations(step));
}

BENCHMARK(BM_OursFloat)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);
BENCHMARK(BM_OursSequences)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);
BENCHMARK(BM_OursSequenceChurn)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);
BENCHMARK(BM_OursIdleLoops)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);
BENCHMARK(BM_TweenyFloat)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);

// Records ns per tween of each benchmark (the best repetition) while printing as usual.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
      auto items = r.counters.find("items_per_second");
      if (items == r.counters.end() || items->second.value <= 0) continue;
      // The least of the repetitions: the machine's other work only ever adds time.
      double ns = 1e9 / items->second.value;
      auto [it, fresh] = gNsPerTween.emplace(r.run_name.function_name, ns);
      if (!fresh && ns < it->second) it->second = ns;
    }
  }
};

double NsOf(const char* name) {
  auto it = gNsPerTween.find(name);
  return it == gNsPerTween.end() ? 0 : it->second;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\nper tween and frame (churn: per tween made, the frame's update included):\n");
  for (const auto& [name, ns] : gNsPerTween) std::printf("  %-24s %8.2f ns\n", name.c_str(), ns);
  std::printf("allocations per frame (%d frames after each run):\n", kAllocFrames);
  for (const auto& [name, n] : gAllocsPerFrame) std::printf("  %-24s %8.2f\n", name.c_str(), n);
  double ours = NsOf("BM_OursFloat"), tweeny = NsOf("BM_TweenyFloat");
  if (ours > 0 && tweeny > 0)
    std::printf("tweeny/ours (5000 float tweens): %.2fx (goal: at least 3x)\n", tweeny / ours);
  return 0;
}
