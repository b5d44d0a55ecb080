// Poses from the characters' animator states: runs in step with the shared clocks and
// swinging visibly, the joining child's cheer, the catch jump, the variants' colours,
// and the frozen pose of a switched-off animator.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "characters/Child.h"
#include "platform/core/Animator.h"
#include "platform/core/Model.h"
#include "render/CharacterPose.h"
#include "render/Models.h"
#include "render/SceneCollect.h"
#include "support/SceneFixture.h"

namespace {

using render::CharacterKind;
using render::PoseKind;

// Checks poses at two levels: the pose functions called directly with fixed arguments, then whole
// draw lists collected from a small scene. The direct tests vary one argument at a time and
// compare the resulting angles. The scene test runs an animator, collects through one collector
// kept for the whole test, and compares the lists byte for byte, so its order of collecting,
// switching off and changing weights matters.
TEST(CharacterPose, StateNamesOfTheControllersMapToPoses) {
  struct Case { CharacterKind kind; const char* state; PoseKind pose; };
  // The kind goes in with the name because Idle and FinalIdle occur for both characters. The last
  // row expects an unknown child state to fall back to Run.
  const Case cases[] = {
      {CharacterKind::Child, "Idle", PoseKind::Idle},
      {CharacterKind::Child, "Run", PoseKind::Run},
      {CharacterKind::Child, "RunWithSanta", PoseKind::RunCarrying},
      {CharacterKind::Child, "RunSecondFloorWithSanta", PoseKind::RunCarrying},
      {CharacterKind::Child, "RunSecondFloor", PoseKind::Run},
      {CharacterKind::Child, "JumpUp", PoseKind::Jump},
      {CharacterKind::Child, "StartOnSecondFloor", PoseKind::Jump},
      {CharacterKind::Child, "JumpDown", PoseKind::Jump},
      {CharacterKind::Child, "FinalRun", PoseKind::FinalRun},
      {CharacterKind::Child, "HitObstacle", PoseKind::Hit},
      {CharacterKind::Child, "FinalIdle", PoseKind::FinalIdle},
      {CharacterKind::Child, "TakeGift", PoseKind::Catch},
      {CharacterKind::Child, "HoldGift", PoseKind::Hold},
      {CharacterKind::Child, "Sad", PoseKind::Sad},
      {CharacterKind::Santa, "Idle", PoseKind::Idle},
      {CharacterKind::Santa, "JumpToCrowd", PoseKind::Jump},
      {CharacterKind::Santa, "Ride", PoseKind::Ride},
      {CharacterKind::Santa, "JumpGround", PoseKind::Land},
      {CharacterKind::Santa, "FinalIdle", PoseKind::FinalIdle},
      {CharacterKind::Santa, "ThrowGift", PoseKind::Throw},
      {CharacterKind::Child, "SomethingNew", PoseKind::Run},
  };
  for (const Case& c : cases) EXPECT_EQ(render::PoseKindFor(c.kind, c.state), c.pose) << c.state;
}

TEST(CharacterPose, RunCycleSwapsLegsEveryHalfStride) {
  const float stride = 1.0f / render::kStridesPerClockCycle;
  auto a = render::PoseFor(CharacterKind::Child, PoseKind::Run, 0.25f * stride, 0, 0);
  auto b = render::PoseFor(CharacterKind::Child, PoseKind::Run, 0.75f * stride, 0, 0);
  EXPECT_GT(a.legL, 20);
  EXPECT_FLOAT_EQ(a.legL, -a.legR);
  EXPECT_NEAR(b.legL, -a.legL, 1e-3);
  EXPECT_LT(a.armL * a.legL, 0) << "arms swing against the legs";
}

// Largest swing of a limb over one unit of the pose's time, in degrees either way of
// its mean.
struct Swing {
  float leg = 0, arm = 0;
};
Swing SwingOf(CharacterKind kind, PoseKind pose) {
  float legMin = 1e9f, legMax = -1e9f, armMin = 1e9f, armMax = -1e9f;
  for (int i = 0; i < 240; ++i) {
    auto p = render::PoseFor(kind, pose, i / 240.0f, 0, 0);
    legMin = std::min(legMin, p.legL);
    legMax = std::max(legMax, p.legL);
    armMin = std::min(armMin, p.armL);
    armMax = std::max(armMax, p.armL);
  }
  return {(legMax - legMin) / 2, (armMax - armMin) / 2};
}

// Seen from the camera behind the crowd a child is a few dozen pixels tall: a run
// whose limbs swing less than this reads as children sliding along the road.
TEST(CharacterPose, RunsSwingLegsAndArmsVisibly) {
  struct Case { PoseKind pose; float leg, arm; };
  const Case cases[] = {
      {PoseKind::Run, 45, 45},
      {PoseKind::FinalRun, 45, 45},
      // The arms hold Santa up; the legs still run.
      {PoseKind::RunCarrying, 35, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.pose));
    Swing s = SwingOf(CharacterKind::Child, c.pose);
    EXPECT_GE(s.leg, c.leg);
    EXPECT_GE(s.arm, c.arm);
  }
}

// The clock wraps to exactly 0: a run pose that is not whole cycles per clock unit
// would make every child of the floor skip a step at once, once a second.
TEST(CharacterPose, ClockedRunsMeetThemselvesAcrossTheClocksWrap) {
  for (PoseKind pose : {PoseKind::Run, PoseKind::RunCarrying}) {
    SCOPED_TRACE(static_cast<int>(pose));
    auto end = render::PoseFor(CharacterKind::Child, pose, 0.9999f, 0, 0);
    auto start = render::PoseFor(CharacterKind::Child, pose, 0.0f, 0, 0);
    EXPECT_NEAR(end.legL, start.legL, 0.1f);
    EXPECT_NEAR(end.armL, start.armL, 0.1f);
    EXPECT_NEAR(end.armR, start.armR, 0.1f);
    EXPECT_NEAR(end.bob, start.bob, 1e-3f);
  }
}

class RunInStep : public SceneFixture {};

// Two children made 37 frames apart, both fed the shared floor clock as the game does:
// from the first frame they share, their run poses are the same.
TEST_F(RunInStep, ChildrenMadeAtDifferentTimesRunInStepWithTheClock) {
  static const int runBool = engine::Animator::StringToHash("Run");
  static const int clockFloat = engine::Animator::StringToHash("MotionTimeFirstFloor");
  float clock = 0;
  std::vector<engine::Animator*> runners;
  auto add = [&] {
    auto* a = Make("Child" + std::to_string(runners.size()))->AddComponent<engine::Animator>();
    a->SetController(&Child::AnimatorSetup());
    a->SetBool(runBool, true);
    runners.push_back(a);
  };
  auto frame = [&] {
    clock += 1.0f / 60.0f * 1.3f;
    if (clock >= 1) clock = 0;
    for (engine::Animator* a : runners) a->SetFloat(clockFloat, clock);
    Step();
  };
  add();
  for (int i = 0; i < 37; ++i) frame();
  add();
  for (int i = 0; i < 90; ++i) {
    frame();
    if (i < 2) continue;  // the newcomer leaves Idle for Run
    ASSERT_EQ(runners[0]->currentStateName(), runners[1]->currentStateName());
    ASSERT_FLOAT_EQ(runners[1]->normalizedTime(), clock) << "frame " << i;
    auto kind = render::PoseKindFor(CharacterKind::Child, runners[0]->currentStateName());
    auto p0 = render::PoseFor(CharacterKind::Child, kind, runners[0]->normalizedTime(), 0, 0);
    auto p1 = render::PoseFor(CharacterKind::Child, kind, runners[1]->normalizedTime(), 0, 0);
    ASSERT_FLOAT_EQ(p0.legL, p1.legL) << "frame " << i;
    ASSERT_FLOAT_EQ(p0.armR, p1.armR) << "frame " << i;
  }
}

TEST(CharacterPose, ACheerThrowsTheArmsUpAndHopsOnlyWhenAskedTo) {
  const auto run = render::PoseFor(CharacterKind::Child, PoseKind::Run, 0.3f, 0, 0);
  struct Case { float progress, hop; bool armsUp; float lift; };
  const Case cases[] = {
      {-1, 0.3f, false, 0},     // no cheer
      {1.5f, 0.3f, false, 0},   // over
      {0, 0.3f, false, 0},      // its first instant
      {0.4f, 0.3f, true, 0.2f}, // in the air
      {0.4f, 0, true, 0},       // gentle motion: on the spot
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.progress);
    SCOPED_TRACE(c.hop);
    const auto p = render::WithCheer(run, c.progress, c.hop);
    if (c.armsUp) {
      EXPECT_GT(p.armL, 140);
      EXPECT_GT(p.armR, 140);
    } else {
      EXPECT_FLOAT_EQ(p.armL, run.armL);
      EXPECT_FLOAT_EQ(p.armR, run.armR);
    }
    EXPECT_GE(p.bob - run.bob, c.lift);
    if (c.lift == 0) {
      EXPECT_FLOAT_EQ(p.bob, run.bob);
    }
  }
  // Over, the arms are back where the run has them.
  const auto last = render::WithCheer(run, 1, 0.3f);
  EXPECT_NEAR(last.armL, run.armL, 1e-3);
  EXPECT_NEAR(last.bob, run.bob, 1e-3);
}

class CheerFromAnimator : public SceneFixture {};

TEST_F(CheerFromAnimator, TheChildsCheerParametersDriveThePose) {
  auto* a = Make("Child")->AddComponent<engine::Animator>();
  a->SetController(&Child::AnimatorSetup());
  const auto idle = render::PoseFor(CharacterKind::Child, PoseKind::Idle, 0, 0, 0);
  EXPECT_FLOAT_EQ(render::WithCheer(idle, *a).armL, idle.armL) << "no cheer written";
  a->SetFloat(Child::CheerFloat, 0.4f);
  a->SetFloat(Child::CheerHopFloat, 0.3f);
  const auto cheering = render::WithCheer(idle, *a);
  EXPECT_GT(cheering.armL, 140);
  EXPECT_GT(cheering.bob, idle.bob + 0.2f);
  a->SetFloat(Child::CheerFloat, 0);
  EXPECT_FLOAT_EQ(render::WithCheer(idle, *a).armL, idle.armL) << "a finished cheer";
}

TEST(CharacterPose, ChildrenJumpAsTheyCatchTheirGifts) {
  float peak = 0;
  for (int i = 0; i <= 100; ++i)
    peak = std::max(peak, render::PoseFor(CharacterKind::Child, PoseKind::Catch, i / 100.0f, 0, 0).bob);
  EXPECT_GE(peak, 0.3f);
  // Back on the ground before the hold takes over, arms up with the gift.
  const auto landed = render::PoseFor(CharacterKind::Child, PoseKind::Catch, 0.85f, 0, 0);
  EXPECT_NEAR(landed.bob, 0, 1e-3);
  EXPECT_GT(landed.armL, 140);
}

// Six skins, and a crowd draws from them at random: each must be told apart by the top
// of its head and by its top, not only by the shade of its face.
TEST(CharacterPose, ChildVariantsDifferInHairAndClothes) {
  constexpr int kSkins = 6;
  for (int a = 0; a < kSkins; ++a)
    for (int b = a + 1; b < kSkins; ++b) {
      SCOPED_TRACE(std::to_string(a) + " and " + std::to_string(b));
      const render::ChildLook la = render::ChildLookFor(a), lb = render::ChildLookFor(b);
      EXPECT_GT(glm::distance(la.head, lb.head), 0.25f);
      EXPECT_GT(glm::distance(la.top, lb.top), 0.25f);
    }
}

TEST(CharacterPose, EachHandLayerRaisesOnlyItsArm) {
  auto rest = render::PoseFor(CharacterKind::Santa, PoseKind::Ride, 0, 0, 0);
  auto left = render::PoseFor(CharacterKind::Santa, PoseKind::Ride, 0, 1, 0);
  auto right = render::PoseFor(CharacterKind::Santa, PoseKind::Ride, 0, 0, 1);
  EXPECT_GT(left.spreadL, rest.spreadL + 40);
  EXPECT_FLOAT_EQ(left.spreadR, rest.spreadR);
  EXPECT_GT(right.spreadR, rest.spreadR + 40);
  EXPECT_FLOAT_EQ(right.spreadL, rest.spreadL);
}

class FrozenPose : public SceneFixture {};

// Santa's fall ends with his animator switched off: what is drawn must stay exactly
// as it was, whatever the layer weights do afterwards.
TEST_F(FrozenPose, SwitchedOffAnimatorHoldsThePose) {
  // Static, so the address given to the animator stays valid after the test body returns, while
  // the fixture's objects still exist.
  static engine::AnimatorController controller;
  // Filled once only: a repeated run in the same process would otherwise add the state again.
  if (controller.states.empty()) {
    controller.states.push_back({"Ride", 1.0f, true, 0});
    controller.layers = 3;
  }
  engine::GameObject* santa = Make("Santa");
  santa->AddComponent<engine::Model>()->mesh = "santa";
  auto* animator = santa->AddComponent<engine::Animator>();
  animator->SetController(&controller);
  animator->SetLayerWeight(1, 1);
  Step(10);

  render::SceneCollector collector;
  render::SceneView view;
  view.eye = {0, 3, -8};
  std::vector<const engine::Widget*> widgets;
  std::vector<const engine::Text*> labels;
  // Each call returns fresh lists, but the collector is captured by reference, so whatever it
  // keeps between frames carries over. The widget and label vectors are shared too, hence the
  // clearing.
  auto collect = [&] {
    render::DrawLists lists;
    view.dt = 1.0f / 60.0f;
    widgets.clear();
    labels.clear();
    collector.Collect(eng(), view, lists, widgets, labels);
    return lists;
  };
  auto same = [](const render::DrawLists& a, const render::DrawLists& b) {
    for (int p = 0; p < render::kPrimCount; ++p) {
      // Sizes are compared first so that the index below stays in range for both lists.
      if (a.prims[p].size() != b.prims[p].size()) return false;
      for (size_t i = 0; i < a.prims[p].size(); ++i)
        if (std::memcmp(&a.prims[p][i], &b.prims[p][i], sizeof(render::Instance)) != 0) return false;
    }
    return true;
  };
  render::DrawLists before = collect();
  animator->SetEnabled(false);
  render::DrawLists frozen = collect();
  EXPECT_TRUE(same(before, frozen));
  // Layer 1 had weight 1 when the pose froze, so a pose still following the weights would differ
  // after this.
  animator->SetLayerWeight(1, 0);
  Step(30);
  EXPECT_TRUE(same(before, collect()));

  // Switched on again, the pose follows the weights once more.
  animator->SetEnabled(true);
  // Thirty collects at 1/60 s give the pose half a second to move. No Step runs here, so the
  // change has to come from collecting.
  for (int i = 0; i < 30; ++i) collect();
  EXPECT_FALSE(same(before, collect()));
}

}  // namespace
