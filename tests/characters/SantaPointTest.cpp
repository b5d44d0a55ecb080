// Santa's seat: where it hangs after Init, floor changes with and without Santa, and
// the groundings at the end of a level.
#include "CharacterRigs.h"

using engine::Vector3;

namespace {

// A crowd-like root with the formation's two seat transforms, one floor apart.
struct Floors {
  engine::GameObject* root = nullptr;
  engine::Transform* second = nullptr;
  engine::Transform* third = nullptr;
  SantaPoint* point = nullptr;
};

Floors MakeFloors(TestGame& g, float zOffset) {
  Floors f;
  f.root = g.Make("Crowd");
  f.root->transform().SetLocalPosition(Vector3(2, 0, 5));
  f.second = &g.Make("SecondFloor", f.root)->transform();
  f.second->SetLocalPosition(Vector3(0, 1.55f, 0));
  f.third = &g.Make("ThirdFloor", f.root)->transform();
  f.third->SetLocalPosition(Vector3(0, 3.1f, 0));
  // Placed as the crowd places it before Init.
  engine::GameObject* p = g.Make("SantaPoint", f.root);
  p->transform().SetLocalPosition(Vector3(0, 0, -0.5f));
  f.point = p->AddComponent<SantaPoint>();
  f.point->Init(zOffset, f.second, f.third);
  return f;
}

class SantaPointTest : public CharacterTest {};

TEST_F(SantaPointTest, InitSeatsThePointOnTheFirstFloorSeatAtTheOffset) {
  Floors f = MakeFloors(game(), 1.0f);
  engine::Transform& t = f.point->transform();
  EXPECT_EQ(t.parent(), f.second);
  EXPECT_TRUE(Near(t.localPosition(), Vector3(0, 0, 1), 1e-5f));
  // One unit ahead of the floor's origin, not at the crowd's -0.5 placement.
  EXPECT_TRUE(Near(t.position(), Vector3(2, 1.55f, 6), 1e-4f));
  EXPECT_EQ(f.point->CurrentFloor(), 0);
}

TEST_F(SantaPointTest, EmptySeatMovedUpBeforePickUpTakesSantaStraightToTheUpperSeat) {
  SantaRig s;
  Floors f;
  {
    auto b = Build();
    s = MakeSanta(game(), Vector3(2, 0, 12), Prefab("Gift"));
  }
  s.santa->Init();
  f = MakeFloors(game(), -0.5f);
  // The start-up balancing lifts children before the crowd reaches Santa.
  f.point->MoveSecondFloor();
  EXPECT_EQ(f.point->transform().parent(), f.third);
  EXPECT_EQ(f.point->CurrentFloor(), 1);
  EXPECT_EQ(s.go->transform().parent(), nullptr);  // nobody seated: Santa stays put
  StepSeconds(0.2f);

  f.point->GiveSanta(s.santa);
  EXPECT_EQ(s.go->transform().parent(), &f.point->transform());
  StepSeconds(s.santa->jumpDurationOnStart + 0.1f);
  EXPECT_TRUE(Near(s.go->transform().position(), f.point->transform().position(), 1e-3f));
  EXPECT_TRUE(Near(f.point->transform().position(), Vector3(2, 3.1f, 4.5f), 1e-3f));
}

// Santa steps off while the seat moves: he starts the floor change where he sat and
// jumps to the new seat; the jump's turn lines him up with it at once, also during
// the pick-up jump, whose own turn comes only when that jump ends.
TEST_F(SantaPointTest, FloorChangeJumpsFromTheOldSeatAndTurnsToTheNewOne) {
  SantaRig s;
  {
    auto b = Build();
    s = MakeSanta(game(), Vector3(2, 0, 12), Prefab("Gift"));
  }
  s.santa->Init();
  s.go->transform().SetEulerAngles(Vector3(0, 90, 0));
  Floors f = MakeFloors(game(), -0.5f);
  f.point->GiveSanta(s.santa);
  StepSeconds(1.0f);
  // The pick-up jump's turn, once the jump is over.
  EXPECT_LT(AngleBetween(s.go->transform().localRotation(), engine::Quaternion(1, 0, 0, 0)), 0.5f);
  const Vector3 oldSeat = f.point->transform().position();
  ASSERT_TRUE(Near(s.go->transform().position(), oldSeat, 1e-3f));

  f.point->MoveSecondFloor();
  EXPECT_TRUE(Near(s.go->transform().position(), oldSeat, 1e-4f));
  StepSeconds(s.santa->jumpDurationOnFloorChanging + 0.05f);
  EXPECT_TRUE(Near(s.go->transform().position(), f.point->transform().position(), 1e-3f));

  // A floor change during the pick-up jump: Santa still faces the road's way.
  SantaRig t;
  {
    auto b = Build();
    t = MakeSanta(game(), Vector3(-2, 0, 12), Prefab("Gift"));
  }
  t.santa->Init();
  t.go->transform().SetEulerAngles(Vector3(0, 90, 0));
  Floors g = MakeFloors(game(), -0.5f);
  g.point->GiveSanta(t.santa);
  StepSeconds(0.1f);
  ASSERT_GT(AngleBetween(t.go->transform().localRotation(), engine::Quaternion(1, 0, 0, 0)), 45.0f);
  g.point->MoveSecondFloor();
  StepSeconds(0.15f);
  EXPECT_LT(AngleBetween(t.go->transform().localRotation(), engine::Quaternion(1, 0, 0, 0)), 0.5f);
}

TEST_F(SantaPointTest, SecondMoveToTheSameFloorKeepsTheSeatAndSantaJumpsAgain) {
  SantaRig s;
  {
    auto b = Build();
    s = MakeSanta(game(), Vector3(2, 0, 12), Prefab("Gift"));
  }
  s.santa->Init();
  Floors f = MakeFloors(game(), -0.5f);
  f.point->GiveSanta(s.santa);
  f.point->MoveSecondFloor();
  StepSeconds(1.0f);
  const Vector3 seat = f.point->transform().position();
  ASSERT_TRUE(Near(s.go->transform().position(), seat, 1e-3f));

  f.point->MoveSecondFloor();
  EXPECT_EQ(f.point->transform().parent(), f.third);
  EXPECT_TRUE(Near(f.point->transform().position(), seat, 1e-4f));
  // The floor-change jump arcs up from the seat and comes back to it.
  float highest = 0;
  for (int i = 0; i < 30; ++i) {
    Step();
    highest = std::max(highest, s.go->transform().localPosition().y);
  }
  EXPECT_GT(highest, 0.5f * s.santa->jumpPowerOnFloorChanging);
  StepSeconds(0.2f);
  EXPECT_TRUE(Near(s.go->transform().position(), seat, 1e-3f));
}

struct GroundCase {
  const char* name;
  bool final;
  const char* santaState;
};

class SantaPointGroundTest : public CharacterTest, public ::testing::WithParamInterface<GroundCase> {};

TEST_P(SantaPointGroundTest, GroundingWhileTiltedDropsStraightDownAndTurnsToTheWorldAxes) {
  SantaRig s;
  {
    auto b = Build();
    s = MakeSanta(game(), Vector3(2, 0, 12), Prefab("Gift"));
  }
  s.santa->Init();
  Floors f = MakeFloors(game(), -0.5f);
  f.point->GiveSanta(s.santa);
  StepSeconds(1.0f);
  // The crowd's tilt leans the floors sideways.
  f.second->SetLocalEulerAngles(Vector3(0, 0, 15));
  const Vector3 before = f.point->transform().position();

  if (GetParam().final) f.point->MoveToFinalGround();
  else f.point->MoveToGroundOnLevelLost();

  engine::Transform& t = f.point->transform();
  EXPECT_EQ(t.parent(), nullptr);
  EXPECT_TRUE(Near(t.position(), Vector3(before.x, 0, before.z), 1e-4f));
  EXPECT_EQ(s.go->transform().parent(), &t);
  EXPECT_STREQ(s.santa->StateName(), GetParam().santaState);
  StepSeconds(0.15f);
  EXPECT_LT(AngleBetween(t.rotation(), engine::Quaternion(1, 0, 0, 0)), 0.5f);
  EXPECT_TRUE(Near(t.position(), Vector3(before.x, 0, before.z), 1e-4f));
  if (GetParam().final) {
    // Landing for the finale, the bag slides back onto its standing holder in 0.3 s.
    EXPECT_EQ(s.bag->transform().parent(), s.bagIdle);
    EXPECT_FALSE(Near(s.bag->transform().localPosition(), Vector3(0), 1e-2f));
    StepSeconds(0.2f);
    EXPECT_TRUE(Near(s.bag->transform().localPosition(), Vector3(0), 1e-4f));
  }
}

INSTANTIATE_TEST_SUITE_P(Groundings, SantaPointGroundTest,
                         ::testing::Values(GroundCase{"Finish", true, "final"},
                                           GroundCase{"LevelLost", false, "dead"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
