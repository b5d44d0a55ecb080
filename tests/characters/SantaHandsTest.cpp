// Santa's hands: which areas raise which hand, how long each weight tween lasts, and
// how the stun and the fall hold them down.
#include <string>
#include <utility>

#include "CharacterRigs.h"

using engine::Vector3;

namespace {

// A fixture that builds one standing Santa with a gift template and hands him trigger contacts by
// calling his handlers directly. A contact updates his area lists at once, while the hand weights
// follow only as time is stepped, so the tests alternate Enter or Exit with StepSeconds before
// reading Left and Right.
class SantaHandsTest : public CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    {
      // The scope of b closes before Init is called, so Santa is fully assembled by the time he
      // initialises.
      auto b = Build();
      s_ = MakeSanta(game(), Vector3(0, 0, 6), Prefab("Gift"));
    }
    s_.santa->Init();
  }
  // The hand has to be set before the area is entered, because that answer decides which list and
  // which hand the contact affects.
  Tagged<FakeArea> Area(const char* name, ::SantaInteractHand hand) {
    Tagged<FakeArea> a = MakeTagged<FakeArea>(game(), name, "InteractArea");
    a.component->hand = hand;
    return a;
  }
  // No overlap is needed for a contact: the trigger is passed straight in, so where an area stands
  // plays no part.
  void Enter(const Tagged<FakeArea>& a) { s_.santa->OnTriggerEnter(*a.trigger); }
  void Exit(const Tagged<FakeArea>& a) { s_.santa->OnTriggerExit(*a.trigger); }
  float Left() const { return s_.santa->LeftHandWeight(); }
  float Right() const { return s_.santa->RightHandWeight(); }
  SantaRig s_;
};

TEST_F(SantaHandsTest, OverlappingLeftShelvesKeepTheHandUpUntilTheLastIsLeft) {
  Tagged<FakeArea> a = Area("ShelfA", ::SantaInteractHand::Left);
  Tagged<FakeArea> b = Area("ShelfB", ::SantaInteractHand::Left);
  Enter(a);
  // 0.6 s outlasts the 0.5 s weight tween by about six frames, so the weight read next is its end
  // value.
  StepSeconds(0.6f);
  EXPECT_NEAR(Left(), 1.0f, 1e-4f);
  EXPECT_TRUE(s_.leftFX->isPlaying());
  // The second shelf is entered before the first is left, so the left list goes 1, 2, 1 and is
  // never empty until b is left too.
  Enter(b);
  Exit(a);
  StepSeconds(0.6f);
  EXPECT_NEAR(Left(), 1.0f, 1e-4f);
  EXPECT_TRUE(s_.leftFX->isPlaying());
  Exit(b);
  StepSeconds(0.6f);
  EXPECT_NEAR(Left(), 0.0f, 1e-4f);
  EXPECT_FALSE(s_.leftFX->isPlaying());
  EXPECT_NEAR(Right(), 0.0f, 1e-6f);

  // One entry per enter: a shelf entered twice needs two exits, each taking one.
  Enter(a);
  Enter(a);
  Exit(a);
  // Two enters and one exit leave one entry for the same shelf, which is enough to hold the hand
  // up.
  StepSeconds(0.6f);
  EXPECT_EQ(s_.santa->_leftSantaInteractAreas.size(), 1u);
  EXPECT_NEAR(Left(), 1.0f, 1e-4f);
  Exit(a);
  StepSeconds(0.6f);
  EXPECT_NEAR(Left(), 0.0f, 1e-4f);
}

// Each hand keeps its own list: leaving one side's shelf never lowers the other hand,
// with both sides tried as the one left.
TEST_F(SantaHandsTest, LeavingOneSidesShelfLeavesTheOtherHandUp) {
  struct Side {
    ::SantaInteractHand hand;
    const char* name;
  };
  for (const auto& [leaving, staying] : {std::pair{Side{::SantaInteractHand::Right, "right"}, Side{::SantaInteractHand::Left, "left"}},
                                         std::pair{Side{::SantaInteractHand::Left, "left"}, Side{::SantaInteractHand::Right, "right"}}}) {
    SCOPED_TRACE(std::string("leaving the ") + leaving.name + " shelf");
    auto weight = [this](::SantaInteractHand h) { return h == ::SantaInteractHand::Left ? Left() : Right(); };
    auto list = [this](::SantaInteractHand h) {
      return (h == ::SantaInteractHand::Left ? s_.santa->_leftSantaInteractAreas : s_.santa->_rightSantaInteractAreas).size();
    };
    Tagged<FakeArea> stay = Area("Stay", staying.hand);
    Tagged<FakeArea> leave = Area("Leave", leaving.hand);
    Enter(stay);
    Enter(leave);
    StepSeconds(0.6f);
    EXPECT_NEAR(weight(staying.hand), 1.0f, 1e-4f);
    EXPECT_NEAR(weight(leaving.hand), 1.0f, 1e-4f);
    Exit(leave);
    StepSeconds(0.6f);
    EXPECT_EQ(list(staying.hand), 1u);
    EXPECT_EQ(list(leaving.hand), 0u);
    EXPECT_NEAR(weight(staying.hand), 1.0f, 1e-4f);
    EXPECT_NEAR(weight(leaving.hand), 0.0f, 1e-4f);
    // Both passes share one Santa, so the remaining shelf must be left and its hand lowered before
    // the sides swap.
    Exit(stay);
    StepSeconds(0.6f);
    EXPECT_NEAR(weight(staying.hand), 0.0f, 1e-4f);
  }
}

TEST_F(SantaHandsTest, LeavingAfterAFifthOfASecondLowersOverTheFullDuration) {
  ASSERT_FLOAT_EQ(s_.santa->handTimeOfMovement, 0.5f);
  Tagged<FakeArea> a = Area("Shelf", ::SantaInteractHand::Left);
  Enter(a);
  // 0.2 s of a 0.5 s rise is 0.4 of the time; the wide bounds allow for easing but still prove
  // that the hand is between its ends.
  StepSeconds(0.2f);
  const float partWay = Left();
  EXPECT_GT(partWay, 0.2f);
  EXPECT_LT(partWay, 0.95f);
  Exit(a);
  // The lowering starts from the weight reached, not from the top.
  Step();
  EXPECT_LT(Left(), partWay);
  EXPECT_GT(Left(), partWay - 0.1f);
  // A lowering scaled to the distance left would be over by now.
  StepSeconds(0.23f);
  // Times count from the exit: one frame plus 0.23 s is about 0.25 s, half of the full 0.5 s. A
  // lowering as short as the 0.2 s rise would already read zero.
  EXPECT_GT(Left(), 0.05f);
  EXPECT_LT(Left(), partWay);
  StepSeconds(0.2f);  // 0.45 s
  EXPECT_GT(Left(), 0.0f);
  StepSeconds(0.1f);  // 0.55 s
  EXPECT_NEAR(Left(), 0.0f, 1e-4f);
}

TEST_F(SantaHandsTest, RightShelfEnteredDuringAStunRisesOnlyAtTheNextRightContactAfterIt) {
  s_.santa->SantaHitBomb();
  Tagged<FakeArea> a = Area("ShelfA", ::SantaInteractHand::Right);
  Enter(a);
  StepSeconds(0.6f);
  EXPECT_NEAR(Right(), 0.0f, 1e-6f);
  // With the 0.6 s before it, this makes 2.2 s since the hit.
  StepSeconds(1.6f);  // the stun is over
  // Without this check, a stun still running could explain the lowered hand below. Shelf A is
  // never left, yet the end of the stun alone does not raise the hand.
  ASSERT_FALSE(s_.santa->_santaHitBomb);
  EXPECT_NEAR(Right(), 0.0f, 1e-6f);
  Tagged<FakeArea> b = Area("ShelfB", ::SantaInteractHand::Right);
  Enter(b);
  StepSeconds(0.6f);
  EXPECT_NEAR(Right(), 1.0f, 1e-4f);
}

TEST_F(SantaHandsTest, StunLowersBothRaisedHands) {
  Tagged<FakeArea> l = Area("Left", ::SantaInteractHand::Left);
  Tagged<FakeArea> r = Area("Right", ::SantaInteractHand::Right);
  Enter(l);
  Enter(r);
  StepSeconds(0.6f);
  // Neither shelf is left, so only the stun can account for both hands coming down.
  s_.santa->SantaHitBomb();
  StepSeconds(0.6f);
  EXPECT_NEAR(Left(), 0.0f, 1e-4f);
  EXPECT_NEAR(Right(), 0.0f, 1e-4f);
}

TEST_F(SantaHandsTest, AreasAnsweringNoHandNeverMoveAHand) {
  Tagged<FakeArea> road = Area("RoadObstacle", ::SantaInteractHand::None);
  Enter(road);
  StepSeconds(0.6f);
  // Leaving is tried as well as entering, so both handlers meet an area that answers None.
  Exit(road);
  StepSeconds(0.6f);
  EXPECT_EQ(Left(), 0.0f);
  EXPECT_EQ(Right(), 0.0f);
  EXPECT_TRUE(s_.santa->_leftSantaInteractAreas.empty());
  EXPECT_TRUE(s_.santa->_rightSantaInteractAreas.empty());
}

TEST_F(SantaHandsTest, OtherTagsAndTriggersWithoutAnAreaAreIgnored) {
  Tagged<FakeArea> wrongTag = MakeTagged<FakeArea>(game(), "Shelf", "IObstacle");
  // The first trigger has an area but the wrong tag. This one has the right tag, but neither it
  // nor its parent carries an area.
  engine::GameObject* bare = game().Make("Bare");
  engine::GameObject* trig = game().Make("Trigger", bare);
  trig->SetTag("InteractArea");
  auto* bareTrigger = trig->AddComponent<engine::BoxCollider>();
  s_.santa->OnTriggerEnter(*wrongTag.trigger);
  s_.santa->OnTriggerEnter(*bareTrigger);
  EXPECT_TRUE(s_.santa->_leftSantaInteractAreas.empty());
  StepSeconds(0.6f);
  EXPECT_EQ(Left(), 0.0f);
}

TEST_F(SantaHandsTest, AfterTheFallHandsGoDownAndContactsNoLongerChangeTheLists) {
  Tagged<FakeArea> a = Area("Shelf", ::SantaInteractHand::Left);
  Enter(a);
  StepSeconds(0.6f);
  s_.santa->JumpGroundLevelLost();
  StepSeconds(0.55f);
  EXPECT_NEAR(Left(), 0.0f, 1e-4f);
  Exit(a);
  Tagged<FakeArea> b = Area("Other", ::SantaInteractHand::Right);
  Enter(b);
  // The exit from the first shelf was ignored, so its entry stays although the hand is down. After
  // the fall, a filled list no longer means a raised hand.
  EXPECT_EQ(s_.santa->_leftSantaInteractAreas.size(), 1u);
  EXPECT_TRUE(s_.santa->_rightSantaInteractAreas.empty());
}

}  // namespace
