// Santa waiting and riding: the crowd's pick-up, pickups and their counting, the bomb
// stun, and contacts arriving through the physics world.
#include "CharacterRigs.h"
#include "crowd/Crowd.h"
#include "flow/LevelManager.h"
#include "flow/ProgressLineManager.h"
#include "flow/Utils.h"
#include "level_objects/Bomb.h"

using engine::Vector3;

namespace {

class SantaRideTest : public CharacterTest {
 protected:
  SantaRig MakeWaitingSanta(Vector3 at = Vector3(0, 0, 6)) {
    SantaRig s;
    {
      auto b = Build();
      s = MakeSanta(game(), at, Prefab("Gift"));
    }
    s.santa->Init();
    return s;
  }
  int Collected(const CrowdRig& c) const { return c.level->ProgressLineManager()->CurrentGiftCountCollected(); }
  int Pickups(const std::string& item) const {
    int n = 0;
    for (const engine::Event& e : game_->eng().events.events()) {
      if (e.type != "pickup") continue;
      const engine::EventValue* v = e.Get("item");
      if (v && std::get<std::string>(*v) == item) ++n;
    }
    return n;
  }
};

TEST_F(SantaRideTest, InitLeavesOnlyTheWaitingColliderAndTheBagOnItsIdleHolder) {
  SantaRig s = MakeWaitingSanta();
  EXPECT_TRUE(s.santa->idleCollider->gameObject().activeSelf());
  EXPECT_FALSE(s.santa->runOnCrowdCollider->gameObject().activeSelf());
  EXPECT_FALSE(s.santa->handLeftCollider->gameObject().activeSelf());
  EXPECT_FALSE(s.santa->handRightCollider->gameObject().activeSelf());
  EXPECT_EQ(s.bag->transform().parent(), s.bagIdle);
  EXPECT_TRUE(Near(s.bag->transform().localPosition(), Vector3(0), 1e-5f));
  EXPECT_STREQ(s.santa->StateName(), "waiting");
}

TEST_F(SantaRideTest, CrowdPicksSantaUpOnceAndLaterContactsDoNothing) {
  CrowdRig c = MakeCrowd(game(), 2);
  SantaRig s = MakeWaitingSanta();
  // Facing across the road while he waits.
  s.go->transform().SetEulerAngles(Vector3(0, 90, 0));
  s.santa->OnTriggerEnter(*c.collider->GetComponent<engine::Collider>());

  EXPECT_STREQ(s.santa->StateName(), "riding");
  EXPECT_TRUE(c.crowd->WithSanta());
  EXPECT_EQ(s.go->transform().parent(), &c.crowd->GetSantaPoint()->transform());
  EXPECT_FALSE(s.santa->idleCollider->gameObject().activeSelf());
  EXPECT_TRUE(s.santa->runOnCrowdCollider->gameObject().activeSelf());
  EXPECT_TRUE(s.santa->handLeftCollider->gameObject().activeSelf());
  EXPECT_TRUE(s.santa->handRightCollider->gameObject().activeSelf());
  EXPECT_EQ(s.bag->transform().parent(), s.bagCrowd);
  // He keeps his facing during the jump and turns to the seat's when he lands.
  StepSeconds(0.45f);
  EXPECT_GT(AngleBetween(s.go->transform().localRotation(), engine::Quaternion(1, 0, 0, 0)), 45.0f);
  StepSeconds(0.55f);
  EXPECT_LT(AngleBetween(s.go->transform().localRotation(), engine::Quaternion(1, 0, 0, 0)), 0.5f);
  EXPECT_TRUE(Near(s.go->transform().localPosition(), Vector3(0), 1e-3f));
  EXPECT_TRUE(Near(s.bag->transform().localPosition(), Vector3(0), 1e-3f));

  // A second crowd trigger passing: no second jump onto the seat.
  s.santa->OnTriggerEnter(*c.collider->GetComponent<engine::Collider>());
  float highest = 0;
  for (int i = 0; i < 30; ++i) {
    Step();
    highest = std::max(highest, std::fabs(s.go->transform().localPosition().y));
  }
  EXPECT_LT(highest, 1e-3f);
}

// "JumpToCrowd" is up for 0.15 s of real time from the pick-up; then the ride cycle
// takes its phase from the shared Santa clock.
TEST_F(SantaRideTest, PickUpRaisesJumpToCrowdForAMomentThenRidesOnTheSantaClock) {
  for (float scale : {1.0f, 0.0f}) {
    SCOPED_TRACE(scale);
    game_.reset();
    game_ = std::make_unique<TestGame>();
    CharacterTest::SetUp();
    {
      auto b = Build();
      Make("Utils")->AddComponent<Utils::Utils>();
    }
    CrowdRig c = MakeCrowd(game(), 2);
    SantaRig s = MakeWaitingSanta();
    eng().time.timeScale = scale;
    s.santa->OnTriggerEnter(*c.collider->GetComponent<engine::Collider>());
    EXPECT_TRUE(s.animator->GetBool(Santa::JumpToCrowdBool));
    Step(8);
    EXPECT_TRUE(s.animator->GetBool(Santa::JumpToCrowdBool));
    Step(2);
    EXPECT_FALSE(s.animator->GetBool(Santa::JumpToCrowdBool));
    if (scale == 0.0f) continue;
    StepSeconds(1.0f);
    ASSERT_EQ(StateOf(s.animator), "Ride");
    EXPECT_NEAR(s.animator->GetFloat(Santa::MotionTimeFloat), Utils::Utils::MotionTimeForSantaFloor(), 1e-6f);
    EXPECT_NEAR(s.animator->normalizedTime(), Utils::Utils::MotionTimeForSantaFloor(), 0.02f);
  }
}

TEST_F(SantaRideTest, ItemsTouchingSantaBeforeThePickUpAreIgnored) {
  CrowdRig c = MakeCrowd(game(), 2);
  SantaRig s = MakeWaitingSanta();
  Tagged<FakeItem> item = MakeTagged<FakeItem>(game(), "Item", "IPickableItem");

  s.santa->OnTriggerEnter(*item.trigger);
  EXPECT_EQ(item.component->moves, 0);
  EXPECT_EQ(Collected(c), 0);
  EXPECT_EQ(game().EventCount("pickup"), 0);
  EXPECT_EQ(Haptics("light"), 0);

  s.santa->OnTriggerEnter(*c.collider->GetComponent<engine::Collider>());
  s.santa->OnTriggerEnter(*item.trigger);
  EXPECT_EQ(item.component->moves, 1);
  EXPECT_EQ(item.component->bag, s.bag);
  EXPECT_EQ(Collected(c), 1);
  EXPECT_EQ(Pickups("gift"), 1);
  EXPECT_EQ(Haptics("light"), 1);
}

TEST_F(SantaRideTest, BombCountsLikeAGiftAndStunsSantaWhenItReachesTheBag) {
  CrowdRig c = MakeCrowd(game(), 2);
  SantaRig s = MakeWaitingSanta();
  // Facing across the road while he waits.
  s.go->transform().SetEulerAngles(Vector3(0, 90, 0));
  s.santa->OnTriggerEnter(*c.collider->GetComponent<engine::Collider>());
  StepSeconds(1.0f);
  Tagged<Bomb> bomb;
  {
    auto b = Build();
    bomb = MakeTagged<Bomb>(game(), "Bomb", "IPickableItem", s.go->transform().position() + Vector3(0, 0, 1));
    bomb.component->collider = bomb.trigger;
    bomb.component->_meshRenderer = game().Make("Model", bomb.root)->AddComponent<engine::Model>();
  }
  Step();

  s.santa->OnTriggerEnter(*bomb.trigger);
  EXPECT_EQ(Collected(c), 1);
  EXPECT_EQ(Pickups("bomb"), 1);
  EXPECT_EQ(Haptics("light"), 1);
  EXPECT_STREQ(s.santa->StateName(), "riding");
  StepSeconds(0.6f);
  EXPECT_STREQ(s.santa->StateName(), "stunned");
  EXPECT_EQ(Haptics("heavy"), 1);
  EXPECT_TRUE(s.stun->isPlaying());
}

TEST_F(SantaRideTest, SecondBombRestartsTheStunSoItEndsThreeSecondsAfterTheFirst) {
  SantaRig s = MakeWaitingSanta();
  ASSERT_FLOAT_EQ(s.santa->hitImpactDuration, 2.0f);
  s.santa->SantaHitBomb();
  StepSeconds(1.0f);
  s.santa->SantaHitBomb();
  StepSeconds(1.5f);  // 2.5 s after the first: its own end has passed
  EXPECT_TRUE(s.santa->_santaHitBomb);
  StepSeconds(0.4f);  // 2.9 s
  EXPECT_TRUE(s.santa->_santaHitBomb);
  EXPECT_TRUE(s.stun->isPlaying());
  StepSeconds(0.2f);  // 3.1 s
  EXPECT_FALSE(s.santa->_santaHitBomb);
  EXPECT_FALSE(s.stun->isPlaying());
}

TEST_F(SantaRideTest, StunRunsInGameTime) {
  SantaRig s = MakeWaitingSanta();
  s.santa->SantaHitBomb();
  eng().time.timeScale = 0.5f;
  StepSeconds(3.0f);  // 1.5 s of game time
  EXPECT_TRUE(s.santa->_santaHitBomb);
  StepSeconds(1.2f);  // 2.1 s of game time
  EXPECT_FALSE(s.santa->_santaHitBomb);
}

// Contacts through the physics world: every collider sits on a child object of
// Santa, whose root carries the body, and all of them reach Santa's handler.
TEST_F(SantaRideTest, CollidersOnChildObjectsReportToSantaThroughThePhysicsWorld) {
  SantaRig s = MakeWaitingSanta(Vector3(0, 0, 6));
  Tagged<FakeArea> shelf;
  {
    auto b = Build();
    // Overlaps the waiting volume: the hand rises before the crowd arrives. The
    // shelf has no body of its own; Santa's is enough for the contact.
    shelf = MakeTagged<FakeArea>(game(), "Shelf", "InteractArea", Vector3(-0.8f, 1, 6));
  }
  StepSeconds(0.6f);
  EXPECT_NEAR(s.santa->LeftHandWeight(), 1.0f, 1e-3f);

  CrowdRig c = MakeCrowd(game(), 2, Vector3(0, 0, 2));
  StepSeconds(0.1f);
  EXPECT_STREQ(s.santa->StateName(), "waiting");
  c.go->transform().SetLocalPosition(Vector3(0, 0, 5.5f));
  StepSeconds(0.1f);
  EXPECT_STREQ(s.santa->StateName(), "riding");

  // Switching the waiting volume off ended its overlap with no exit; the pick-up
  // forgets that entry, so the hand comes down instead of reaching to the finish.
  StepSeconds(0.6f);
  EXPECT_TRUE(s.santa->_leftSantaInteractAreas.empty());
  EXPECT_NEAR(s.santa->LeftHandWeight(), 0.0f, 1e-3f);
  // The riding hand reaches for the shelf again when it touches it, and lowers after.
  shelf.root->transform().SetPosition(s.santa->handLeftCollider->transform().position());
  StepSeconds(0.6f);
  EXPECT_EQ(s.santa->_leftSantaInteractAreas.size(), 1u);
  EXPECT_NEAR(s.santa->LeftHandWeight(), 1.0f, 1e-3f);
  shelf.root->transform().SetPosition(Vector3(-10, 1, 6));
  StepSeconds(0.6f);
  EXPECT_TRUE(s.santa->_leftSantaInteractAreas.empty());
  EXPECT_NEAR(s.santa->LeftHandWeight(), 0.0f, 1e-3f);
}

}  // namespace
