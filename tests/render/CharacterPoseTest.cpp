// Poses from the characters' animator states, and the frozen pose of a switched-off
// animator.
#include <cstring>

#include <gtest/gtest.h>

#include "platform/core/Animator.h"
#include "platform/core/Model.h"
#include "render/CharacterPose.h"
#include "render/SceneCollect.h"
#include "support/SceneFixture.h"

namespace {

using render::CharacterKind;
using render::PoseKind;

TEST(CharacterPose, StateNamesOfTheControllersMapToPoses) {
  struct Case { CharacterKind kind; const char* state; PoseKind pose; };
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

TEST(CharacterPose, RunCycleSwapsLegsEveryHalfCycle) {
  auto a = render::PoseFor(CharacterKind::Child, PoseKind::Run, 0.25f, 0, 0);
  auto b = render::PoseFor(CharacterKind::Child, PoseKind::Run, 0.75f, 0, 0);
  EXPECT_GT(a.legL, 20);
  EXPECT_FLOAT_EQ(a.legL, -a.legR);
  EXPECT_NEAR(b.legL, -a.legL, 1e-3);
  EXPECT_LT(a.armL * a.legL, 0) << "arms swing against the legs";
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
  static engine::AnimatorController controller;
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
  animator->SetLayerWeight(1, 0);
  Step(30);
  EXPECT_TRUE(same(before, collect()));

  // Switched on again, the pose follows the weights once more.
  animator->SetEnabled(true);
  for (int i = 0; i < 30; ++i) collect();
  EXPECT_FALSE(same(before, collect()));
}

}  // namespace
