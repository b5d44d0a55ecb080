// The child: skins, the run cycles on the shared clocks, the obstacle knock-out and
// the run to the final place.
#include <algorithm>

#include "CharacterRigs.h"
#include "crowd/Crowd.h"
#include "flow/Utils.h"
#include "level_objects/Gift.h"
#include "level_objects/Heart.h"
#include "platform/core/Camera.h"

using engine::Vector3;

namespace {

class ChildTest : public CharacterTest {};

int ActiveSkins(const Child& c) {
  int n = 0;
  for (engine::Model* m : c.childsSkins) n += m->gameObject().activeSelf() ? 1 : 0;
  return n;
}

TEST_F(ChildTest, InitShowsExactlyOneSkinEachTime) {
  ChildRig r;
  {
    auto b = Build();
    r = MakeChild(game(), "Child");
  }
  r.child->Init(1);
  EXPECT_EQ(ActiveSkins(*r.child), 1);
  EXPECT_TRUE(r.child->childsSkins[1]->gameObject().activeSelf());
  r.child->Init(-1);
  EXPECT_EQ(ActiveSkins(*r.child), 1);
  EXPECT_FALSE(r.child->inCrowdCollider->enabled());

  // With a single skin the random pick always lands on it.
  r.child->childsSkins.resize(1);
  for (int i = 0; i < 10; ++i) {
    r.child->Init(-1);
    EXPECT_TRUE(r.child->childsSkins[0]->gameObject().activeSelf());
  }
}

TEST_F(ChildTest, RunCyclePhaseFollowsTheSharedFirstFloorClock) {
  ChildRig r;
  {
    auto b = Build();
    game().Make("Utils")->AddComponent<Utils::Utils>();
    r = MakeChild(game(), "Child");
  }
  r.child->Init(0);
  r.child->MoveToLocalPosition();
  StepSeconds(0.4f);
  ASSERT_EQ(StateOf(r.animator), "Run");
  EXPECT_NEAR(r.animator->GetFloat(Child::MotionTimeFirstFloorFloat), Utils::Utils::MotionTimeForChildFirstFloor(),
              1e-6f);
  EXPECT_NEAR(r.animator->normalizedTime(), Utils::Utils::MotionTimeForChildFirstFloor(), 0.02f);
}

// Every floor change is a jump with its own trigger: an arc of jumpPowerOnSecondFloor
// over jumpDurationOnSecondFloor, never the 0.3 s straight run of a move on one floor.
TEST_F(ChildTest, EachFloorChangeJumpsWithItsOwnTriggerOverTheJumpDuration) {
  struct Case {
    const char* name;
    void (Child::*jump)();
    const char* state;
    float fromY;  // local height below or above the new point
  };
  const Case cases[] = {
      {"start-up jump", &Child::JumpToSecondFloorOnStart, "StartOnSecondFloor", -0.5f},
      {"jump up", &Child::JumpToSecondFloor, "JumpUp", -0.5f},
      {"jump down", &Child::JumpToFirstFloor, "JumpDown", 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game_.reset();
    game_ = std::make_unique<TestGame>();
    CharacterTest::SetUp();
    ChildRig r;
    {
      auto b = Build();
      engine::GameObject* point = Make("Point");
      point->transform().SetPosition(Vector3(0, 2, 5));
      r = MakeChild(game(), "Child", point);
    }
    r.child->Init(0);
    ASSERT_FLOAT_EQ(r.child->jumpPowerOnSecondFloor, 1);
    ASSERT_FLOAT_EQ(r.child->jumpDurationOnSecondFloor, 0.5f);
    engine::Transform& t = r.go->transform();
    t.SetLocalPosition(Vector3(0.6f, c.fromY, 0));
    (r.child->*c.jump)();
    Step();
    EXPECT_EQ(StateOf(r.animator), c.state);
    StepSeconds(0.23f);  // mid-jump: the arc lifts it well above both ends
    EXPECT_GT(t.localPosition().y, std::max(c.fromY, 0.0f) + 0.5f);
    StepSeconds(0.15f);  // 0.4 s: a run would have arrived, the jump is still up
    EXPECT_GT(t.localPosition().y, 0.2f);
    StepSeconds(0.15f);
    EXPECT_TRUE(Near(t.localPosition(), Vector3(0), 1e-4f));
  }
}

struct DropCase {
  const char* name;
  bool midJump;       // hit while jumping between floors; else standing at y 0.01
  bool expectDrop;
};

class ChildObstacleTest : public CharacterTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(ChildObstacleTest, HitChildLeavesTheCrowdAndDropsOnlyWhenAboveTheGround) {
  CrowdRig c = MakeCrowd(game(), 2);
  StepSeconds(1.0f);
  Child* child = c.crowd->Childs()[0];
  engine::Transform& t = child->transform();
  if (GetParam().midJump) {
    child->JumpToSecondFloor();
    StepSeconds(0.25f);
    ASSERT_GT(t.position().y, 0.3f);
  } else {
    t.SetPosition(Vector3(t.position().x, 0.01f, t.position().z));
  }
  const Vector3 hitAt = t.position();

  Tagged<FakeObstacle> obstacle = MakeTagged<FakeObstacle>(game(), "Boxes", "IObstacle", Vector3(0, 0, 50));
  child->OnTriggerEnter(*obstacle.trigger);
  EXPECT_EQ(obstacle.component->hits, 1);
  EXPECT_EQ(child->_crowd, nullptr);
  EXPECT_EQ(c.crowd->ChildCount(), 1);
  EXPECT_EQ(t.parent(), nullptr);
  EXPECT_FALSE(child->inCrowdCollider->enabled());
  EXPECT_EQ(Haptics("heavy"), 1);
  EXPECT_TRUE(child->stunFX->isPlaying());

  StepSeconds(0.15f);
  if (GetParam().expectDrop) {
    // Half-way through an in-sine drop: no longer where it was hit, but still above
    // 0.707 of its height (a linear drop would be at one half, the default ease lower).
    EXPECT_LT(t.position().y, hitAt.y - 0.05f);
    EXPECT_GT(t.position().y, 0.65f * hitAt.y);
    EXPECT_NE(StateOf(child->animator), "HitObstacle");
    StepSeconds(0.2f);
  } else {
    EXPECT_FLOAT_EQ(t.position().y, 0.01f);
  }
  // The interrupted jump no longer moves it: it lands straight below the hit.
  EXPECT_TRUE(Near(t.position(), Vector3(hitAt.x, GetParam().expectDrop ? 0.0f : 0.01f, hitAt.z), 1e-4f));
  EXPECT_EQ(StateOf(child->animator), "HitObstacle");

  // The same obstacle again finds a child that no longer belongs to a crowd.
  child->OnTriggerEnter(*obstacle.trigger);
  EXPECT_EQ(obstacle.component->hits, 1);
}

INSTANTIATE_TEST_SUITE_P(Drops, ChildObstacleTest,
                         ::testing::Values(DropCase{"MidJump", true, true}, DropCase{"OnGround", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// An obstacle that notes, at each hit it counts, how many children the crowd still
// has and how many level losses have been reported.
class WitnessObstacle : public engine::Component, public IObstacle {
 public:
  Crowd* crowd = nullptr;
  std::vector<int> childrenAtHit, lossesAtHit;
  void ChildHitObstacle() override {
    childrenAtHit.push_back(crowd->ChildCount());
    lossesAtHit.push_back(engine::Eng().events.Count("level-finish-report"));
  }
};

// The obstacle counts the hit while the child still belongs to the crowd; the last
// child's hit loses the level within the same contact.
TEST_F(ChildTest, ObstacleCountsTheHitBeforeTheChildLeavesAndTheLastOneLosesAtOnce) {
  CrowdRig c = MakeCrowd(game(), 2);
  StepSeconds(0.5f);
  Tagged<WitnessObstacle> obstacle = MakeTagged<WitnessObstacle>(game(), "Gate", "IObstacle", Vector3(0, 0, 50));
  obstacle.component->crowd = c.crowd;
  const std::vector<Child*> children = c.crowd->Childs();

  children[0]->OnTriggerEnter(*obstacle.trigger);
  EXPECT_EQ(c.crowd->ChildCount(), 1);
  EXPECT_EQ(game().EventCount("level-finish-report"), 0);
  children[1]->OnTriggerEnter(*obstacle.trigger);
  EXPECT_EQ(obstacle.component->childrenAtHit, (std::vector<int>{2, 1}));
  EXPECT_EQ(obstacle.component->lossesAtHit, (std::vector<int>{0, 0}));
  EXPECT_EQ(c.crowd->ChildCount(), 0);
  EXPECT_EQ(game().EventCount("level-finish-report"), 1);
  EXPECT_EQ(c.crowd->GetSantaPoint()->transform().parent(), nullptr);
}

// A child's heart waits 0.3 s of real time after the gift before it flies, whatever
// the time scale; the gift stays where it was caught, now carried by the child.
TEST_F(ChildTest, TheHeartOfAGiftLeavesForTheCounterAThirdOfASecondLater) {
  for (float scale : {1.0f, 0.5f}) {
    SCOPED_TRACE(scale);
    game_.reset();
    game_ = std::make_unique<TestGame>();
    CharacterTest::SetUp();
    ChildRig r;
    {
      auto b = Build();
      r = MakeChild(game(), "Child");
      engine::GameObject* cam = Make("MainCamera");
      cam->SetTag("MainCamera");
      cam->transform().SetPosition(Vector3(0, 6, -9));
      cam->AddComponent<engine::Camera>();
    }
    r.child->Init(0);
    r.child->_heart = Prefab("Heart");
    r.go->transform().SetPosition(Vector3(1, 0, 20));
    engine::GameObject* gift = eng().Instantiate(*Prefab("Gift"));
    gift->transform().SetPosition(r.catchPoint->position());
    eng().time.timeScale = scale;

    r.child->GetGiftFromSanta(gift->GetComponent<Gift>());
    EXPECT_EQ(gift->transform().parent(), r.hold);
    EXPECT_TRUE(Near(gift->transform().position(), r.catchPoint->position(), 1e-5f));
    std::vector<Heart*> hearts;
    eng().FindObjectsOfType(hearts);
    ASSERT_EQ(hearts.size(), 1u);
    const Vector3 start = r.child->_heartSpawnPoint->position();
    EXPECT_TRUE(Near(hearts[0]->transform().position(), start, 1e-5f));
    Step(17);  // 0.283 s
    EXPECT_TRUE(Near(hearts[0]->transform().position(), start, 1e-5f));
    Step(3);  // 0.333 s
    EXPECT_FALSE(Near(hearts[0]->transform().position(), start, 1e-3f));
  }
}

TEST_F(ChildTest, ChildOutsideACrowdIgnoresObstacles) {
  ChildRig r;
  {
    auto b = Build();
    r = MakeChild(game(), "SpawnerChild");
  }
  r.child->Init(0);
  Tagged<FakeObstacle> obstacle = MakeTagged<FakeObstacle>(game(), "Gate", "IObstacle");
  r.child->OnTriggerEnter(*obstacle.trigger);
  EXPECT_EQ(obstacle.component->hits, 0);
  EXPECT_FALSE(r.child->stunFX->isPlaying());
}

struct FinalCase {
  const char* name;
  float startY;
  bool secondFloor;
};

class ChildFinalRunTest : public CharacterTest, public ::testing::WithParamInterface<FinalCase> {};

TEST_P(ChildFinalRunTest, RunTakesTheWaitOrDropThenTheMoveThenTheTurn) {
  ChildRig r;
  engine::Transform* place = nullptr;
  engine::Transform* crowd = nullptr;
  {
    auto b = Build();
    r = MakeChild(game(), "Child");
    place = &game().Make("Place")->transform();
    crowd = &game().Make("Crowd")->transform();
  }
  r.child->Init(0);
  r.child->timeToMoveTo = 0.5f;
  const Vector3 start(1, GetParam().startY, 2);
  r.go->transform().SetPosition(start);
  place->SetPosition(Vector3(3, 0, 6));
  crowd->SetPosition(Vector3(3, 0, 2));
  r.child->MoveToFinalPosition(place, crowd, GetParam().secondFloor);
  engine::Transform& t = r.go->transform();

  StepSeconds(0.1f);
  EXPECT_FLOAT_EQ(t.position().x, start.x);
  EXPECT_FLOAT_EQ(t.position().z, start.z);
  if (GetParam().secondFloor) {
    EXPECT_LT(t.position().y, start.y - 0.1f);
  }
  StepSeconds(0.07f);  // 0.17 s: the wait or the drop is over
  EXPECT_NEAR(t.position().y, 0.0f, 1e-3f);
  EXPECT_EQ(StateOf(r.animator), "FinalRun");
  StepSeconds(0.5f);  // 0.67 s: arrived
  EXPECT_TRUE(Near(t.position(), Vector3(3, 0, 6), 1e-3f));
  StepSeconds(0.2f);  // 0.87 s: still turning toward the crowd
  EXPECT_NE(StateOf(r.animator), "FinalIdle");
  StepSeconds(0.13f);  // 1.0 s: 0.15 + 0.5 + 0.3 has passed
  EXPECT_EQ(StateOf(r.animator), "FinalIdle");
  EXPECT_TRUE(Near(t.forward(), Vector3(0, 0, -1), 1e-3f));
}

INSTANTIATE_TEST_SUITE_P(Floors, ChildFinalRunTest,
                         ::testing::Values(FinalCase{"FirstFloor", 0.0f, false},
                                           FinalCase{"SecondFloor", 1.55f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
