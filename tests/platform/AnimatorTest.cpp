// Animator parameters, transitions, normalised time and the off switch.
#include <gtest/gtest.h>

#include "platform/core/Animator.h"
#include "support/SceneFixture.h"

using engine::Animator;
using engine::AnimatorController;

namespace {
const int JumpTrigger = Animator::StringToHash("Jump");
const int LandTrigger = Animator::StringToHash("Land");
const int RunBool = Animator::StringToHash("Run");
const int MotionTimeFloat = Animator::StringToHash("MotionTime");

enum { Idle, Run, Jump, Air };

// Idle <-> Run by a bool; Jump from any state by a trigger, back to Idle at its end;
// Air only from Jump, by a second trigger. Run's phase comes from a float.
AnimatorController MakeController() {
  AnimatorController c;
  c.states = {{"Idle", 1, true, 0}, {"Run", 1, true, MotionTimeFloat}, {"Jump", 0.5f, false, 0}, {"Air", 1, true, 0}};
  c.transitions = {
      {-1, Jump, JumpTrigger, 0, true, -1},
      {Jump, Air, LandTrigger, 0, true, -1},
      {Jump, Idle, 0, 0, true, 1.0f},
      {Idle, Run, 0, RunBool, true, -1},
      {Run, Idle, 0, RunBool, false, -1},
  };
  c.layers = 3;
  return c;
}
}  // namespace

class AnimatorTest : public SceneFixture {
 protected:
  void SetUp() override {
    controller = MakeController();
    animator = Make("child")->AddComponent<Animator>();
    animator->SetController(&controller);
  }
  AnimatorController controller;
  Animator* animator = nullptr;
};

TEST(AnimatorHash, IsFnv1a32) {
  EXPECT_EQ(static_cast<uint32_t>(Animator::StringToHash("")), 0x811c9dc5u);
  EXPECT_EQ(static_cast<uint32_t>(Animator::StringToHash("a")), 0xe40c292cu);
  EXPECT_EQ(static_cast<uint32_t>(Animator::StringToHash("foobar")), 0xbf9cf968u);
}

TEST_F(AnimatorTest, TriggerIsConsumedByOneTransitionOnly) {
  animator->SetTrigger(JumpTrigger);
  Step();
  EXPECT_EQ(animator->currentStateName(), "Jump");
  EXPECT_FALSE(animator->GetTrigger(JumpTrigger));
  // The jump plays to its end and returns to Idle; nothing starts it again.
  StepSeconds(0.6f);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  Step(30);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  // Set twice before an update: still one jump.
  animator->SetTrigger(JumpTrigger);
  animator->SetTrigger(JumpTrigger);
  Step();
  EXPECT_EQ(animator->currentStateName(), "Jump");
  Step();
  EXPECT_EQ(animator->stateTime(), 1.0f / 60.0f);
}

TEST_F(AnimatorTest, TriggerStaysSetUntilAStateConsumesIt) {
  animator->SetTrigger(LandTrigger);  // only Jump listens to it
  Step(10);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  EXPECT_TRUE(animator->GetTrigger(LandTrigger));
  animator->SetTrigger(JumpTrigger);
  Step();  // Idle -> Jump
  Step();  // Jump -> Air, consuming the waiting trigger
  EXPECT_EQ(animator->currentStateName(), "Air");
  EXPECT_FALSE(animator->GetTrigger(LandTrigger));
  animator->SetTrigger(LandTrigger);
  animator->ResetTrigger(LandTrigger);
  EXPECT_FALSE(animator->GetTrigger(LandTrigger));
  // Written as a bool, a set trigger stops being one; set again, it fires.
  animator->Play(Idle);
  animator->SetTrigger(JumpTrigger);
  animator->SetBool(JumpTrigger, true);
  Step();
  EXPECT_EQ(animator->currentStateName(), "Idle");
  animator->SetTrigger(JumpTrigger);
  Step();
  EXPECT_EQ(animator->currentStateName(), "Jump");
}

TEST_F(AnimatorTest, BoolSwitchesAndFloatGivesTheNormalisedTime) {
  animator->SetBool(RunBool, true);
  animator->SetFloat(MotionTimeFloat, 0.25f);
  Step();
  EXPECT_EQ(animator->currentStateName(), "Run");
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.25f);
  animator->SetFloat(MotionTimeFloat, 0.75f);
  Step();
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.75f);
  animator->SetBool(RunBool, false);
  Step();
  EXPECT_EQ(animator->currentStateName(), "Idle");
  // Idle has no float: its time runs from elapsed seconds over its length, wrapping.
  StepSeconds(1.5f);
  EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-3f);
}

TEST_F(AnimatorTest, SwitchedOffFreezesThePoseAndConsumesNothing) {
  animator->SetBool(RunBool, true);
  animator->SetFloat(MotionTimeFloat, 0.4f);
  animator->SetLayerWeight(1, 0.5f);
  Step();
  animator->SetEnabled(false);
  animator->SetFloat(MotionTimeFloat, 0.9f);
  animator->SetLayerWeight(1, 1.0f);
  animator->SetTrigger(JumpTrigger);
  Step(10);
  EXPECT_EQ(animator->currentStateName(), "Run");
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.4f);
  EXPECT_FLOAT_EQ(animator->PoseLayerWeight(1), 0.5f);
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 1.0f);  // the written value is kept
  EXPECT_TRUE(animator->GetTrigger(JumpTrigger));
  animator->SetEnabled(true);
  Step();
  EXPECT_EQ(animator->currentStateName(), "Jump");
  EXPECT_FLOAT_EQ(animator->PoseLayerWeight(1), 1.0f);  // the next update takes the weights
}

TEST_F(AnimatorTest, LayerWeightsClampAndTheBaseLayerStaysFull) {
  struct Case {
    int layer;
    float write, read;
  } cases[] = {{1, 0.3f, 0.3f}, {2, 1.5f, 1.0f}, {2, -1.0f, 0.0f}, {0, 0.2f, 1.0f}, {-1, 1.0f, 0.0f}, {7, 0.6f, 0.6f}};
  for (const Case& c : cases) {
    animator->SetLayerWeight(c.layer, c.write);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(c.layer), c.read) << "layer " << c.layer;
  }
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(40), 0.0f);
}

TEST_F(AnimatorTest, ZeroTimeScaleHoldsTheState) {
  animator->SetTrigger(JumpTrigger);
  Step();
  eng().time.timeScale = 0;
  Step(120);
  EXPECT_EQ(animator->currentStateName(), "Jump");
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.0f);
}
