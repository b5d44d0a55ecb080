// The crowd controller: its three ways of adding children, removal and the single
// level loss, Santa's seat floor, contact routing by tag and parent, and the gates.
#include <cmath>
#include <functional>

#include "CrowdRig.h"
#include "characters/Child.h"
#include "characters/Santa.h"
#include "characters/SantaPoint.h"
#include "crowd/CrowdFormation.h"
#include "level_objects/Spawner.h"
#include "platform/core/Model.h"
#include "platform/widgets/Widgets.h"
#include "support/TestPrefabs.h"

using engine::GameObject;
using engine::Vector3;

namespace {

class CrowdControllerTest : public CrowdTest {
 protected:
  int LevelLosses() const {
    int n = 0;
    for (const engine::Event& e : game_->eng().events.events())
      if (e.type == "level-finish-report" && e.Get("win") && std::get<bool>(*e.Get("win")) == false) ++n;
    return n;
  }
};

TEST_F(CrowdControllerTest, OneStartingChildStandsOnTheFirstPointAndSantaStaysDown) {
  CrowdSetup s;
  s.startCount = 1;
  MakeCrowd(s);
  ASSERT_EQ(crowd->ChildCount(), 1);
  Child* child = crowd->Childs()[0];
  EXPECT_EQ(child->gameObject().name(), "Child0");
  EXPECT_EQ(Occupied(), std::vector<int>{0});
  EXPECT_EQ(child->transform().parent(), &crowd->ChildPoints()[0]->transform());
  EXPECT_EQ(child->_crowd, crowd);
  EXPECT_TRUE(child->inCrowdCollider->enabled());
  EXPECT_EQ(crowd->SantaPointFloor(), 0);
  EXPECT_EQ(game().EventCount("child-joined"), 1);
  // The seat hangs on the floor above the first floor of children.
  EXPECT_EQ(crowd->GetSantaPoint()->transform().parent(), formation->SecondFloor());
  // The child runs to its point's origin.
  StepSeconds(0.5f);
  EXPECT_TRUE(Near(child->transform().position(), crowd->ChildPoints()[0]->transform().position()));
}

TEST_F(CrowdControllerTest, StartingMoreChildrenThanPointsReportsEveryExtraOne) {
  CrowdSetup s;
  s.perFloor = 3;
  s.startCount = 8;
  MakeCrowd(s);
  EXPECT_EQ(crowd->ChildCount(), 6);
  EXPECT_EQ(game().LogCount("No free child points for new child, max count is 6"), 2);
  EXPECT_EQ(crowd->Childs().back()->gameObject().name(), "Child5");
  // The placement alone filled the second floor (no lift had a free point): the seat
  // still goes up, so Santa does not ride hidden among the upper children.
  EXPECT_EQ(crowd->SecondFloorCount(), 3);
  EXPECT_EQ(crowd->SantaPointFloor(), 1);
  EXPECT_EQ(crowd->GetSantaPoint()->transform().parent(), formation->ThirdFloor());
  EXPECT_EQ(game().EventCount("seat-floor"), 1);
}

TEST_F(CrowdControllerTest, SpawnNewChildGoesOnNumberingAndBalancesTheFloors) {
  CrowdSetup s;
  s.startCount = 2;
  MakeCrowd(s);
  ASSERT_EQ(crowd->SecondFloorCount(), 0);
  crowd->SpawnNewChild();
  ASSERT_EQ(crowd->ChildCount(), 3);
  EXPECT_EQ(crowd->Childs()[2]->gameObject().name(), "Child2");
  // Three children lift exactly one, which puts Santa's seat on floor 1.
  EXPECT_EQ(crowd->FirstFloorCount(), 2);
  EXPECT_EQ(crowd->SecondFloorCount(), 1);
  EXPECT_EQ(crowd->SantaPointFloor(), 1);
  EXPECT_EQ(game().EventCount("seat-floor"), 1);
}

TEST_F(CrowdControllerTest, SpawnerChildrenFillFreePointsInOrderAndTheRestStayWaiting) {
  CrowdSetup s;
  s.perFloor = 3;
  s.startCount = 3;  // the first floor is full
  MakeCrowd(s);
  Spawner* spawner = MakeSpawner(Vector3(0, 0, 5), 4);
  ASSERT_EQ(spawner->SpawnedChildren().size(), 4u);
  engine::Collider* trigger = spawner->spawnerCollider;

  crowd->OnTriggerEnter(*trigger);
  EXPECT_FALSE(trigger->gameObject().activeSelf());
  EXPECT_EQ(crowd->ChildCount(), 6);
  EXPECT_EQ(Occupied(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  for (int i = 0; i < 3; ++i) {
    Child* c = spawner->SpawnedChildren()[i];
    EXPECT_EQ(crowd->ChildPoints()[3 + i]->Child(), c) << i;
    EXPECT_EQ(c->gameObject().name(), "Child_" + std::to_string(i));  // keeps its name
  }
  EXPECT_EQ(game().LogCount("No free child points for new child, max count is 6"), 1);
  Child* left = spawner->SpawnedChildren()[3];
  EXPECT_EQ(left->_crowd, nullptr);
  EXPECT_EQ(left->transform().parent(), &spawner->crowdFormation->GetChildPositions()[3]->transform());
  // No reordering and no seat change for spawner children, though the second floor is full.
  EXPECT_EQ(crowd->SantaPointFloor(), 0);
  EXPECT_EQ(game().EventCount("seat-floor"), 0);

  crowd->UpdateSantaPointFloor();
  EXPECT_EQ(crowd->SantaPointFloor(), 1);
  crowd->UpdateSantaPointFloor();
  EXPECT_EQ(game().EventCount("seat-floor"), 1);
  EXPECT_EQ(crowd->GetSantaPoint()->transform().parent(), formation->ThirdFloor());
}

// A spawner child joins as the crowd's own children do: it draws a fresh skin (the
// spawner's listed one is shown no more) and starts its run from the crowd's origin
// and facing, not from where it waited.
TEST_F(CrowdControllerTest, AJoiningSpawnerChildTakesANewSkinAndStartsFromTheCrowd) {
  ASSERT_EQ(game().AddPrefab("TwoSkins", test_prefabs::Child(2, "TwoSkins")), "");
  CrowdSetup s;
  s.startCount = 1;
  s.position = Vector3(0.5f, 0, 1);
  MakeCrowd(s);
  childPrefab = game().content().FindPrefab("TwoSkins");
  Spawner* spawner = MakeSpawner(Vector3(0, 0, 5), 4);
  spawner->transform().SetEulerAngles(Vector3(0, 180, 0));
  spawner->childrenToSpawn.assign(4, 1);
  for (Child* c : spawner->SpawnedChildren()) c->Init(1);

  const uint64_t seed = 99;
  engine::Random replay(seed);
  eng().random.Seed(seed);
  crowd->OnTriggerEnter(*spawner->spawnerCollider);
  ASSERT_EQ(crowd->ChildCount(), 5);
  for (Child* c : spawner->SpawnedChildren()) {
    SCOPED_TRACE(c->gameObject().name());
    const int drawn = replay.Range(0, 2);
    EXPECT_EQ(c->childsSkins[drawn]->gameObject().activeSelf(), true);
    EXPECT_EQ(c->childsSkins[1 - drawn]->gameObject().activeSelf(), false);
    EXPECT_TRUE(Near(c->transform().position(), crowd->transform().position()));
    EXPECT_GT(std::fabs(glm::dot(c->transform().rotation(), crowd->transform().rotation())), 0.99999f);
  }
}

// The children's run switches to the run with Santa when he jumps on; spawner children
// join in the run the crowd has at that moment.
TEST_F(CrowdControllerTest, ChildrenRunWithSantaFromHisPickUpAndSpawnerChildrenJoinInStep) {
  CrowdSetup s;
  s.startCount = 2;
  MakeCrowd(s);
  auto withSanta = [](const Child* c) { return c->animator->GetBool(Child::RunWithSantaBool); };
  Spawner* before = MakeSpawner(Vector3(0, 0, 5), 1);
  crowd->OnTriggerEnter(*before->spawnerCollider);
  ASSERT_EQ(crowd->ChildCount(), 3);
  for (const Child* c : crowd->Childs()) EXPECT_FALSE(withSanta(c)) << c->gameObject().name();

  Santa* santa;
  {
    auto b = Build();
    santa = Make("Santa")->AddComponent<Santa>();
  }
  crowd->CrowdHitSanta(santa);
  EXPECT_TRUE(crowd->WithSanta());
  for (const Child* c : crowd->Childs()) EXPECT_TRUE(withSanta(c)) << c->gameObject().name();

  Spawner* after = MakeSpawner(Vector3(0, 0, 10), 2);
  crowd->OnTriggerEnter(*after->spawnerCollider);
  ASSERT_EQ(crowd->ChildCount(), 5);
  for (const Child* c : after->SpawnedChildren()) EXPECT_TRUE(withSanta(c)) << c->gameObject().name();
}

TEST_F(CrowdControllerTest, RemovingEveryChildLosesTheLevelOnceAndGroundsTheSeat) {
  CrowdSetup s;
  s.startCount = 3;
  s.position = Vector3(0, 0, 4);
  MakeCrowd(s);
  StepSeconds(0.5f);
  std::vector<Child*> children = crowd->Childs();
  for (size_t i = 0; i < children.size(); ++i) {
    Child* c = children[i];
    const Vector3 before = c->transform().position();
    crowd->RemoveChild(c);
    EXPECT_EQ(c->transform().parent(), nullptr);
    EXPECT_TRUE(Near(c->transform().position(), before));
    EXPECT_EQ(c->_crowd, nullptr);
    EXPECT_FALSE(c->inCrowdCollider->enabled());
    EXPECT_EQ(crowd->ChildCount(), static_cast<int>(children.size() - 1 - i));
    EXPECT_EQ(LevelLosses(), i + 1 == children.size() ? 1 : 0);
  }
  EXPECT_EQ(game().EventCount("child-left"), 3);
  SantaPoint* seat = crowd->GetSantaPoint();
  EXPECT_EQ(seat->transform().parent(), nullptr);
  EXPECT_FLOAT_EQ(seat->transform().position().y, 0);

  // A child that already left cannot end the level a second time.
  crowd->RemoveChild(children[0]);
  EXPECT_EQ(LevelLosses(), 1);
  StepSeconds(1.0f);
  EXPECT_EQ(LevelLosses(), 1);

  // The lost level reads no more swipes: the empty crowd keeps its lane, even with
  // Santa aboard and the detector's cooldown long over.
  CrowdTestAccess::SetWithSanta(*crowd, true);
  eng().pointerInput.Press(engine::Vector2(300, 900));
  Step();
  for (float x : {320.0f, 450.0f, 600.0f}) {
    eng().pointerInput.Drag(engine::Vector2(x, 900));
    Step();
  }
  eng().pointerInput.Release();
  StepSeconds(1.0f);
  EXPECT_EQ(Swipes("right"), 0);
  EXPECT_EQ(game().EventCount("lane-change"), 0);
  EXPECT_FLOAT_EQ(X(), 0);
}

TEST_F(CrowdControllerTest, ContactsAreRoutedByTagAndByTheColliderParentsComponent) {
  MakeCrowd();
  AreaStub* area;
  engine::Collider* areaTrigger = nullptr;
  engine::Collider* wrongTag = nullptr;
  engine::Collider* noArea = nullptr;
  engine::Collider* rootArea = nullptr;
  Final* final;
  engine::Collider* finalTrigger = nullptr;
  {
    auto b = Build();
    area = MakeRoadObject<AreaStub>("Shelf", "InteractArea", Vector3(-2, 0, 5), &areaTrigger);
    MakeRoadObject<AreaStub>("Other", "Untagged", Vector3(2, 0, 5), &wrongTag);
    MakeRoadObject<Spawner>("Spawner", "InteractArea", Vector3(2, 0, 5), &noArea);
    GameObject* loose = Make("Loose");
    loose->SetTag("InteractArea");
    loose->AddComponent<AreaStub>();
    rootArea = loose->AddComponent<engine::BoxCollider>();
    final = MakeRoadObject<Final>("Final", "FinalCollider", Vector3(0, 0, 50), &finalTrigger);
    final->finalCollider = finalTrigger;
    final->finalPointMoveTo = &Make("FinalPoint", &final->gameObject())->transform();
    final->finalFormation = MakeFormation(game(), &final->gameObject(), 13);
  }
  movement->StartMove();

  // Listed only for the right tag on a parent that is an area; twice when entered twice.
  for (engine::Collider* c : {wrongTag, noArea, rootArea}) crowd->OnTriggerEnter(*c);
  EXPECT_TRUE(crowd->InteractAreas().empty());
  crowd->OnTriggerEnter(*areaTrigger);
  crowd->OnTriggerEnter(*areaTrigger);
  ASSERT_EQ(crowd->InteractAreas().size(), 2u);
  EXPECT_EQ(crowd->InteractAreas()[0], area);
  crowd->OnTriggerExit(*wrongTag);
  crowd->OnTriggerExit(*areaTrigger);
  EXPECT_EQ(crowd->InteractAreas().size(), 1u);

  crowd->OnTriggerEnter(*finalTrigger);
  EXPECT_TRUE(crowd->ReachedFinal());
  EXPECT_FALSE(finalTrigger->enabled());
  EXPECT_FALSE(movement->Moving());
}

TEST_F(CrowdControllerTest, TheCrowdsOwnTriggerListsAnAreaWhileTheyOverlap) {
  CrowdSetup s;
  s.body = true;
  MakeCrowd(s);
  {
    auto b = Build();
    MakeRoadObject<AreaStub>("Shelf", "InteractArea", Vector3(-1, 0, 0));
  }
  Step(2);
  EXPECT_EQ(crowd->InteractAreas().size(), 1u);
  crowdGo->transform().SetPosition(Vector3(0, 0, 20));
  Step(2);
  EXPECT_TRUE(crowd->InteractAreas().empty());
}

TEST_F(CrowdControllerTest, AClosedGateStaysClosedUntilItsOwnUnfreeze) {
  CrowdSetup s;
  s.startCount = 6;
  MakeCrowd(s);
  CrowdTestAccess::SetWithSanta(*crowd, true);
  struct Gate {
    const char* name;
    std::function<void(Crowd&)> freeze, unfreeze;
    std::function<bool(const Crowd&)> open;
  };
  const std::vector<Gate> gates = {
      {"left", [](Crowd& c) { c.FreezeSwipeXLeft(); }, [](Crowd& c) { c.UnfreezeSwipeXLeft(); },
       [](const Crowd& c) { return c.CanSwipeXLeft(); }},
      {"right", [](Crowd& c) { c.FreezeSwipeXRight(); }, [](Crowd& c) { c.UnfreezeSwipeXRight(); },
       [](const Crowd& c) { return c.CanSwipeXRight(); }},
      {"up", [](Crowd& c) { c.FreezeSwipeYUp(); }, [](Crowd& c) { c.UnfreezeSwipeYUp(); },
       [](const Crowd& c) { return c.CanSwipeYUp(); }},
      {"down", [](Crowd& c) { c.FreezeSwipeYDown(); }, [](Crowd& c) { c.UnfreezeSwipeYDown(); },
       [](const Crowd& c) { return c.CanSwipeYDown(); }},
  };
  for (const Gate& g : gates) {
    SCOPED_TRACE(g.name);
    g.freeze(*crowd);
    g.freeze(*crowd);
    EXPECT_FALSE(g.open(*crowd));
    for (const Gate& other : gates)
      if (&other != &g) {
        EXPECT_TRUE(other.open(*crowd)) << other.name;
      }
    g.unfreeze(*crowd);
    EXPECT_TRUE(g.open(*crowd));
  }

  // Through closed gates: the tutorial hears nothing, floors stay, lateral swipes nudge.
  for (const Gate& g : gates) g.freeze(*crowd);
  crowd->SwipeUp();
  crowd->SwipeDown();
  EXPECT_EQ(crowd->SecondFloorCount(), 0);
  crowd->SwipeLeft();
  EXPECT_EQ(movement->CurrentLane(), 1);
  StepSeconds(0.1f);
  EXPECT_NEAR(X(), -0.5f, 0.02f);
  EXPECT_EQ(tutorial.left + tutorial.right + tutorial.up + tutorial.down, 0);
}

}  // namespace
