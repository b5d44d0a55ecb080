// Named delayed invocation of component operations: game time, cancel by name per
// component, unknown names, and objects destroyed while a call is pending.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/tween/TweenEngine.h"

using namespace engine;

namespace {

// Checks that components can call their registered operations by name after a delay. The fixture
// registers Counter with its own engine, tests queue calls through Invoke, and stepping the engine
// makes them due. Counter records how often and in which frame it was called, and the tests
// compare that with IsInvoking, the log and the number of active tweens.
class Counter : public Component {
 public:
  int bumps = 0;
  int others = 0;
  int bumpFrame = -1;
  void Bump() {
    ++bumps;
    bumpFrame = static_cast<int>(gameObject().engine().time.frameCount) + 1;
  }
  void Other() { ++others; }
};

// Left out of the registry on purpose, to reach the error for a component without a registered
// type.
class Unregistered : public Component {};

// An engine of its own, whose registry knows the test component's operations.
class InvokeTest : public ::testing::Test {
 protected:
  InvokeTest() {
    registry_.Register<Counter>("TweenTest.Counter", [](TypeBuilder<Counter>& b) {
      b.Method("Bump", &Counter::Bump).Method("Other", &Counter::Other);
    });
    // The engine is built on registry_, which is declared before it and therefore outlives it.
    engine_ = std::make_unique<Engine>(registry_);
  }
  Counter* MakeCounter(const char* name) { return engine_->CreateObject(name)->AddComponent<Counter>(); }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) engine_->Frame(1.0f / 60.0f);
  }
  Registry registry_;
  std::unique_ptr<Engine> engine_;
};

struct InvokeCase {
  const char* name;
  float seconds;
  float timeScale;
  int cancelAtFrame;  // -1: not cancelled
  int bumpFrame;      // frame (from 1) of the call; -1: never within 120 frames
};

// At 60 frames a second 0.5 s is 30 frames. At time scale 0.5 each frame adds only 1/120 s, which
// makes 60, and at scale 0 no game time passes at all.
const InvokeCase kInvokes[] = {
    {"FiresAfterItsGameTime", 0.5f, 1, -1, 30},
    {"HalfTimeScaleTakesTwiceAsLong", 0.5f, 0.5f, -1, 60},
    {"WaitsAtTimeScaleZero", 0.5f, 0, -1, -1},
    {"CancelledBeforeItFires", 0.5f, 1, 20, -1},
    {"ZeroSecondsFiresOnTheNextTweenStep", 0, 1, -1, 1},
};

class InvokeTiming : public InvokeTest, public ::testing::WithParamInterface<InvokeCase> {};

TEST_P(InvokeTiming, CallsTheOperationOnItsFrame) {
  const InvokeCase& c = GetParam();
  Counter* counter = MakeCounter("Santa");
  engine_->time.timeScale = c.timeScale;
  counter->Invoke("Bump", c.seconds);
  EXPECT_TRUE(counter->IsInvoking("Bump"));
  for (int frame = 1; frame <= 120; ++frame) {
    // Cancelling comes before the step, so for frame 20 only 19 frames have run, about 0.32 s of
    // the 0.5 s.
    if (frame == c.cancelAtFrame) counter->CancelInvoke("Bump");
    Step(1);
  }
  EXPECT_EQ(counter->bumpFrame, c.bumpFrame);
  EXPECT_EQ(counter->bumps, c.bumpFrame < 0 ? 0 : 1);
  // Only the case at time scale zero still has its call waiting at the end; the others have fired
  // or been cancelled.
  EXPECT_EQ(counter->IsInvoking("Bump"), c.bumpFrame < 0 && c.cancelAtFrame < 0);
  EXPECT_TRUE(engine_->log.lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Tween, InvokeTiming, ::testing::ValuesIn(kInvokes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InvokeTest, CancelTouchesOnlyThatNameOnThatComponent) {
  Counter* a = MakeCounter("A");
  Counter* b = MakeCounter("B");
  a->Invoke("Bump", 0.2f);
  a->Invoke("Bump", 0.3f);
  a->Invoke("Other", 0.2f);
  b->Invoke("Bump", 0.2f);
  // One cancel has to remove both pending Bump calls on A.
  a->CancelInvoke("Bump");
  EXPECT_FALSE(a->IsInvoking("Bump"));
  EXPECT_TRUE(a->IsInvoking("Other"));
  EXPECT_TRUE(b->IsInvoking("Bump"));
  // 30 frames are 0.5 s, past all the delays, so a call that had survived the cancel would show up
  // in the counts.
  Step(30);
  EXPECT_EQ(a->bumps, 0);
  EXPECT_EQ(a->others, 1);
  EXPECT_EQ(b->bumps, 1);
}

TEST_F(InvokeTest, RepeatedInvokesEachFire) {
  Counter* a = MakeCounter("A");
  a->Invoke("Bump", 0.1f);
  a->Invoke("Bump", 0.2f);
  // Six frames make 0.1 s, enough for the first call alone; six more reach the second at 0.2 s.
  Step(6);
  EXPECT_EQ(a->bumps, 1);
  EXPECT_TRUE(a->IsInvoking("Bump"));
  Step(6);
  EXPECT_EQ(a->bumps, 2);
  EXPECT_FALSE(a->IsInvoking("Bump"));
}

TEST_F(InvokeTest, UnknownOperationLogsAnErrorAndDoesNothing) {
  Counter* a = MakeCounter("A");
  a->Invoke("Missing", 0.1f);
  EXPECT_FALSE(a->IsInvoking("Missing"));
  EXPECT_EQ(engine_->log.Count("Invoke: TweenTest.Counter has no operation \"Missing\""), 1);
  EXPECT_EQ(engine_->tweens().ActiveTweens(), 0);
  Unregistered* u = engine_->CreateObject("U")->AddComponent<Unregistered>();
  // Bump is a known name, but only for Counter, so this call fails on the component's type.
  u->Invoke("Bump", 0.1f);
  ASSERT_EQ(engine_->log.lines().size(), 3u);  // the unknown name, IsInvoking's lookup, no type
  EXPECT_EQ(engine_->log.lines().back().level, LogLevel::Error);
  EXPECT_NE(engine_->log.lines().back().text.find("has no registered type"), std::string::npos);
  EXPECT_EQ(engine_->tweens().ActiveTweens(), 0);
}

TEST_F(InvokeTest, DestroyedObjectDropsItsPendingCall) {
  Counter* a = MakeCounter("A");
  a->Invoke("Bump", 0.5f);
  engine_->Destroy(&a->gameObject());
  Step(60);  // the counter is freed at the end of the first frame
  // The engine's tween count is checked because `a` no longer points to a living object.
  EXPECT_EQ(engine_->tweens().ActiveTweens(), 0);
}

}  // namespace
