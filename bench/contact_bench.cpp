// Cost of one fixed step of contacts on a level-sized road: static trigger volumes
// (gifts, shelf areas, obstacles, spawners) and moving kinematic bodies.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/core/Registry.h"

namespace {

constexpr float kRoadLength = 500;  // units
constexpr float kDt = 1.0f / 60.0f;

// Counts the contacts it hears of, so the work cannot be optimised away.
class Counter : public engine::Component {
 public:
  long* count = nullptr;
  void OnTriggerEnter(engine::Collider&) override { ++*count; }
  void OnTriggerExit(engine::Collider&) override { ++*count; }
};

struct Road {
  explicit Road(int statics, int bodies) : eng(registry()) {
    engine::Random rnd(7);
    const float lanes[] = {-2, 0, 2};
    for (int i = 0; i < statics; ++i) {
      engine::GameObject* g = eng.CreateObject("static");
      float z = rnd.Range(0.0f, kRoadLength);
      auto* box = g->AddComponent<engine::BoxCollider>();
      switch (i % 3) {
        case 0:  // a gift on a shelf row, beside the road
          g->transform().SetPosition({rnd.Range(0, 2) ? 3.5f : -3.5f, rnd.Range(0.5f, 3.0f), z});
          box->size = {0.5f, 0.5f, 0.5f};
          break;
        case 1:  // a shelf's interact area
          g->transform().SetPosition({rnd.Range(0, 2) ? 3.0f : -3.0f, 1.5f, z});
          box->size = {2, 3, 6};
          break;
        default:  // an obstacle in a lane, slightly turned
          g->transform().SetPosition({lanes[rnd.Range(0, 3)], 0.5f, z});
          g->transform().SetEulerAngles({0, rnd.Range(-20.0f, 20.0f), 0});
          box->size = {1.5f, 1, 1};
          break;
      }
      g->AddComponent<Counter>()->count = &contacts;
    }
    for (int i = 0; i < bodies; ++i) {
      engine::GameObject* g = eng.CreateObject("body");
      g->transform().SetPosition({lanes[i % 3], 0.5f, rnd.Range(0.0f, kRoadLength)});
      g->AddComponent<engine::Rigidbody>();
      if (i % 2)
        g->AddComponent<engine::BoxCollider>()->size = {1.2f, 1, 1};
      else
        g->AddComponent<engine::SphereCollider>()->radius = 0.6f;
      g->AddComponent<Counter>()->count = &contacts;
      movers.push_back(g);
      speeds.push_back(rnd.Range(4.0f, 10.0f));
    }
  }
  static engine::Registry& registry() {
    static engine::Registry r = [] {
      engine::Registry reg;
      engine::RegisterPlatformTypes(reg);
      return reg;
    }();
    return r;
  }
  // Moves every body along the road (wrapping at its end) and runs one fixed step.
  void Step() {
    for (size_t i = 0; i < movers.size(); ++i) {
      engine::Transform& t = movers[i]->transform();
      engine::Vector3 p = t.position();
      p.z += speeds[i] * kDt;
      if (p.z > kRoadLength) p.z -= kRoadLength;
      t.SetPosition(p);
    }
    eng.physics().Step(kDt);
  }

  engine::Engine eng;
  std::vector<engine::GameObject*> movers;
  std::vector<float> speeds;
  long contacts = 0;
};

void BM_ContactStep(benchmark::State& state) {
  Road road(static_cast<int>(state.range(0)) - static_cast<int>(state.range(1)),
            static_cast<int>(state.range(1)));
  for (int i = 0; i < 120; ++i) road.Step();  // settle the sort order
  long steps = 0;
  road.contacts = 0;
  for (auto _ : state) {
    road.Step();
    ++steps;
  }
  state.counters["contacts/step"] = static_cast<double>(road.contacts) / static_cast<double>(steps);
  state.counters["overlaps"] = road.eng.physics().overlapCount();
  state.SetLabel("colliders, moving bodies");
}

}  // namespace

// 300 colliders with 30 moving bodies is a long level; the larger one shows the growth.
BENCHMARK(BM_ContactStep)->Args({300, 30})->Args({1200, 120})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
