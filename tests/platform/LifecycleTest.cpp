// Awake, Start, Update order, deferred destroy, lookups and activation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/SceneFixture.h"

namespace {
std::vector<std::string>* gCalls = nullptr;

class Probe : public engine::Component {
 public:
  std::string id = "?";
  void Awake() override { Note("Awake"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("Late"); }
  void OnDestroy() override { Note("Destroy"); }
  // The fixture's engine outlives the test body's list; later calls go nowhere.
  void Note(const char* what) {
    if (gCalls) gCalls->push_back(id + "." + what);
  }
};
}  // namespace

class LifecycleTest : public SceneFixture {
 protected:
  void SetUp() override { gCalls = &calls; }
  void TearDown() override { gCalls = nullptr; }
  Probe* Add(engine::GameObject* g, const std::string& id) {
    auto* p = g->AddComponent<Probe>();
    p->id = id;
    return p;
  }
  std::vector<std::string> calls;
};

TEST_F(LifecycleTest, AwakeOfAllBeforeAnyStartThenCreationOrderUpdates) {
  {
    auto b = Build();
    Add(Make("a"), "a");
    Add(Make("b"), "b");
  }
  Step();
  std::vector<std::string> want{"a.Awake", "b.Awake", "a.Start", "b.Start", "a.Update", "b.Update", "a.Late", "b.Late"};
  EXPECT_EQ(calls, want);
}

TEST_F(LifecycleTest, StartOnceAndOnlyWhileActive) {
  auto* g = Make("g");
  g->SetActive(false);
  Add(g, "g");
  Step(2);
  EXPECT_TRUE(calls.empty()) << "an inactive object neither wakes nor starts";
  g->SetActive(true);
  Step(2);
  std::vector<std::string> want{"g.Awake", "g.Start", "g.Update", "g.Late", "g.Update", "g.Late"};
  EXPECT_EQ(calls, want);
}

// Switched on in play while nothing else in the scene changes (the start pass is
// skipped when nothing became ready): it starts and updates in that very frame.
TEST_F(LifecycleTest, SwitchedOnInAQuietSceneStartsInTheNextFrame) {
  struct Case {
    const char* id;
    bool byObject;  // the object activated, or the component enabled
  };
  for (const Case& c : {Case{"object", true}, Case{"component", false}}) {
    auto* g = Make(c.id);
    Probe* p = Add(g, c.id);
    if (c.byObject) g->SetActive(false);
    else p->SetEnabled(false);
    Step(2);
    calls.clear();
    if (c.byObject) g->SetActive(true);
    else p->SetEnabled(true);
    Step();
    // The earlier cases' probes go on updating beside it.
    const std::string id = c.id;
    std::vector<std::string> own;
    for (const std::string& call : calls)
      if (call.rfind(id + ".", 0) == 0) own.push_back(call);
    std::vector<std::string> want{id + ".Start", id + ".Update", id + ".Late"};
    EXPECT_EQ(own, want) << c.id;
  }
}

TEST_F(LifecycleTest, ALateStarterUpdatesInCreationOrder) {
  auto* a = Make("a");
  a->SetActive(false);
  Add(a, "a");
  Add(Make("b"), "b");
  Step();
  Add(Make("c"), "c");
  Step();
  a->SetActive(true);
  calls.clear();
  Step();
  std::vector<std::string> want{"a.Start", "a.Update", "b.Update", "c.Update", "a.Late", "b.Late", "c.Late"};
  EXPECT_EQ(calls, want);
}

TEST_F(LifecycleTest, DestroyTakesEffectAtFrameEnd) {
  auto* g = Make("g");
  Add(g, "g");
  Step();
  calls.clear();
  eng().Destroy(g);
  EXPECT_EQ(eng().FindObject("g"), g) << "still there until the frame ends";
  Step();
  EXPECT_EQ(eng().FindObject("g"), nullptr);
  std::vector<std::string> want{"g.Update", "g.Late", "g.Destroy"};
  EXPECT_EQ(calls, want);
}

TEST_F(LifecycleTest, LookupIgnoresInactiveObjects) {
  auto* g = Make("g");
  auto* p = Add(g, "g");
  EXPECT_EQ(eng().FindObjectOfType<Probe>(), p);
  g->SetActive(false);
  EXPECT_EQ(eng().FindObjectOfType<Probe>(), nullptr);
  auto* parent = Make("parent");
  auto* child = Make("child", parent);
  auto* q = Add(child, "c");
  parent->SetActive(false);
  EXPECT_EQ(eng().FindObjectOfType<Probe>(), nullptr);
  parent->SetActive(true);
  EXPECT_EQ(eng().FindObjectOfType<Probe>(), q);
}

// The walk over a type sees what FindObjectOfType sees, and survives a visit that adds
// components of the walked type (the list it walks grows under it).
TEST_F(LifecycleTest, WalkOverATypeVisitsActiveOnesAndNewcomers) {
  Add(Make("a"), "a");
  Add(Make("off"), "off")->gameObject().SetActive(false);
  auto* parent = Make("parent");
  Add(Make("under", parent), "under");
  parent->SetActive(false);
  Add(Make("b"), "b");
  std::vector<std::string> seen;
  int grown = 0;
  eng().ForEachOfType<Probe>([&](Probe* p) {
    seen.push_back(p->id);
    // Enough newcomers to move the list's storage; each is visited in its turn.
    if (p->id == "a")
      for (int i = 0; i < 40; ++i) Add(Make("n"), "n" + std::to_string(grown++));
  });
  ASSERT_EQ(seen.size(), 2u + 40u);
  EXPECT_EQ(seen[0], "a");
  EXPECT_EQ(seen[1], "b");
  EXPECT_EQ(seen.back(), "n39");
}

TEST_F(LifecycleTest, TimeScaleZeroRunsNoFixedStepButFramesGoOn) {
  eng().time.timeScale = 0;
  Step(3);
  EXPECT_FLOAT_EQ(eng().time.deltaTime, 0);
  EXPECT_FLOAT_EQ(eng().time.unscaledDeltaTime, 1.0f / 60.0f);
  EXPECT_EQ(eng().time.frameCount, 3);
}

// Scratch engines (validation, designer checks, tests) die in any order; the current
// engine must always be a live one.
TEST(EngineCurrent, EnginesDyingInAnyOrderLeaveALiveOneCurrent) {
  engine::Registry r;
  auto a = std::make_unique<engine::Engine>(r);
  auto b = std::make_unique<engine::Engine>(r);
  EXPECT_EQ(&engine::Engine::Current(), b.get());
  a.reset();
  EXPECT_EQ(&engine::Engine::Current(), b.get());
  auto c = std::make_unique<engine::Engine>(r);
  b.reset();
  EXPECT_EQ(&engine::Engine::Current(), c.get());
  auto d = std::make_unique<engine::Engine>(r);
  c->Frame(1.0f / 60.0f);  // a frame makes its engine current only while it runs
  EXPECT_EQ(&engine::Engine::Current(), d.get());
}
