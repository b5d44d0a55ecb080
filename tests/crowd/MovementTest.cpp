// Forward run and lanes: lane bounds, the refused-swipe nudge, interact areas by side,
// slow motion, swipes during a slide and a crowd placed off its lane centre.
#include "CrowdRig.h"

using engine::Vector3;

namespace {

class MovementTest : public CrowdTest {
 protected:
  Crowd* Riding(Vector3 at = Vector3(0)) {
    CrowdSetup s;
    s.position = at;
    MakeCrowd(s);
    CrowdTestAccess::SetWithSanta(*crowd, true);
    return crowd;
  }
  void Fresh() {
    game_.reset();
    game_ = std::make_unique<TestGame>();
    tutorial = TutorialSpy();
    CrowdTest::SetUp();
  }
};

TEST_F(MovementTest, LanesStopAtTheOuterLanesAfterTellingTheTutorial) {
  Riding();
  crowd->SwipeLeft();
  EXPECT_EQ(movement->CurrentLane(), 0);
  Step(50);
  EXPECT_GT(X(), -1.0f);  // one unit at one unit per second
  Step(11);
  EXPECT_FLOAT_EQ(X(), -1.0f);
  crowd->SwipeLeft();  // beyond the left lane: heard, but no move and no nudge
  EXPECT_EQ(tutorial.left, 2);
  EXPECT_EQ(movement->CurrentLane(), 0);
  Step(6);
  EXPECT_FLOAT_EQ(X(), -1.0f);

  for (int i = 0; i < 3; ++i) crowd->SwipeRight();
  EXPECT_EQ(tutorial.right, 3);
  EXPECT_EQ(movement->CurrentLane(), 2);
  StepSeconds(2.1f);
  EXPECT_FLOAT_EQ(X(), 1.0f);
  EXPECT_EQ(game().EventCount("lane-change"), 3);
}

// Each nudge goes out from the crowd's x at that moment, not from its lane centre: a
// crowd placed off the centre, and a nudge restarted while the last one is still out.
TEST_F(MovementTest, BeforeSantaRidesEveryLateralSwipeNudgesInRealTime) {
  for (float scale : {1.0f, 0.0f}) {
    SCOPED_TRACE(scale);
    Fresh();
    CrowdSetup s;
    s.position = Vector3(0.3f, 0, 0);
    MakeCrowd(s);
    eng().time.timeScale = scale;
    crowd->SwipeLeft();
    EXPECT_EQ(movement->CurrentLane(), 1);
    Step(6);  // a tenth of a second out
    EXPECT_NEAR(X(), -0.2f, 1e-4f);
    Step(6);
    EXPECT_NEAR(X(), 0.3f, 1e-4f);
    crowd->SwipeRight();
    Step(3);
    const float displaced = X();
    ASSERT_GT(displaced, 0.4f);
    crowd->SwipeRight();
    Step(6);
    EXPECT_NEAR(X(), displaced + 0.5f, 1e-4f);
    Step(6);
    EXPECT_NEAR(X(), displaced, 1e-4f);
    EXPECT_EQ(tutorial.left + tutorial.right, 0);
    EXPECT_EQ(game().EventCount("lane-change"), 0);
  }
}

// An accepted lane change cancels a nudge under way: from the displaced x the crowd
// heads for the new lane, and the rest of the nudge never pulls it back.
TEST_F(MovementTest, ALaneChangeCancelsARunningNudge) {
  Riding();
  crowd->FreezeSwipeXRight();
  crowd->SwipeRight();
  Step(4);
  const float displaced = X();
  ASSERT_GT(displaced, 0.3f);
  crowd->UnfreezeSwipeXRight();
  crowd->SwipeRight();
  ASSERT_EQ(movement->CurrentLane(), 2);
  float last = displaced;
  for (int i = 0; i < 40; ++i) {
    Step();
    EXPECT_GE(X(), last - 1e-6f) << "frame " << i;
    last = X();
  }
  StepSeconds(1.0f);
  EXPECT_FLOAT_EQ(X(), 1.0f);
}

TEST_F(MovementTest, InteractAreasBlockTheirSideExceptInSlowMotion) {
  struct Case {
    float areaX;
    float timeScale;
    bool leftAccepted, rightAccepted;
  };
  const Case cases[] = {
      {-1, 1, false, true},
      {1, 1, true, false},
      {0, 1, false, false},  // an area at the crowd's x blocks both sides
      {-1, 0.89f, true, true},
      {1, 0.89f, true, true},
      {0, 0.5f, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("area x " + std::to_string(c.areaX) + ", time scale " + std::to_string(c.timeScale));
    Fresh();
    Riding();
    engine::Collider* trigger = nullptr;
    {
      auto b = Build();
      MakeRoadObject<AreaStub>("Shelf", "InteractArea", Vector3(c.areaX, 0, 0), &trigger);
    }
    crowd->OnTriggerEnter(*trigger);
    eng().time.timeScale = c.timeScale;
    EXPECT_EQ(crowd->CheckIfCanSlide(true), c.leftAccepted);
    EXPECT_EQ(crowd->CheckIfCanSlide(false), c.rightAccepted);
    crowd->SwipeLeft();
    EXPECT_EQ(tutorial.left, c.leftAccepted ? 1 : 0);
    EXPECT_EQ(movement->CurrentLane(), c.leftAccepted ? 0 : 1);
    // Once the area is left behind nothing blocks.
    crowd->OnTriggerExit(*trigger);
    EXPECT_TRUE(crowd->CheckIfCanSlide(true));
    EXPECT_TRUE(crowd->CheckIfCanSlide(false));
  }
}

// Both ways: a slide toward either outer lane, then the mirrored refusals and reversals.
TEST_F(MovementTest, ASwipeDuringASlideRestartsFromTheCurrentX) {
  struct Way {
    const char* name;
    float sign;  // +1: the slide goes right
  };
  for (const Way w : {Way{"right", 1}, Way{"left", -1}}) {
    SCOPED_TRACE(w.name);
    const bool right = w.sign > 0;
    auto out = [&] { right ? crowd->SwipeRight() : crowd->SwipeLeft(); };
    auto back = [&] { right ? crowd->SwipeLeft() : crowd->SwipeRight(); };
    Fresh();
    Riding();
    out();
    Step(30);
    const float mid = X() * w.sign;
    ASSERT_GT(mid, 0.2f);
    ASSERT_LT(mid, 1.0f);
    // A refused swipe meanwhile neither nudges nor stops the slide.
    right ? crowd->FreezeSwipeXRight() : crowd->FreezeSwipeXLeft();
    out();
    EXPECT_EQ(game().LogCount("has"), 1);
    back();
    EXPECT_EQ(movement->CurrentLane(), 1);
    Step();
    EXPECT_NEAR(X() * w.sign, mid, 0.05f);
    // Back to the middle lane at one unit per second from where it was.
    Step(static_cast<int>(mid * 60) + 2);
    EXPECT_FLOAT_EQ(X(), 0.0f);

    // Reversed just after it starts: the short way back ends on the middle lane, and the
    // killed slide toward the outer lane does not carry on after it.
    right ? crowd->UnfreezeSwipeXRight() : crowd->UnfreezeSwipeXLeft();
    back();
    Step(6);
    ASSERT_LT(X() * w.sign, -0.05f);
    out();
    StepSeconds(1.5f);
    EXPECT_EQ(movement->CurrentLane(), 1);
    EXPECT_FLOAT_EQ(X(), 0.0f);
  }
}

// The finished lane change keeps a valid handle that no longer plays: a refused swipe
// after it nudges instead of being taken for one during the slide.
TEST_F(MovementTest, ARefusedSwipeAfterAFinishedSlideNudges) {
  Riding();
  crowd->SwipeLeft();
  StepSeconds(1.1f);
  ASSERT_FLOAT_EQ(X(), -1.0f);
  crowd->FreezeSwipeXRight();
  crowd->SwipeRight();
  EXPECT_EQ(game().LogCount("has"), 0);
  Step(6);
  EXPECT_NEAR(X(), -0.5f, 1e-4f);
  Step(6);
  EXPECT_NEAR(X(), -1.0f, 1e-4f);
  EXPECT_EQ(movement->CurrentLane(), 0);
}

TEST_F(MovementTest, ACrowdPlacedOffCentreKeepsItsXUntilItsFirstLaneChange) {
  Riding(Vector3(0.3f, 0, 0));
  EXPECT_EQ(movement->CurrentLane(), 1);
  Step(60);
  EXPECT_FLOAT_EQ(X(), 0.3f);
  crowd->SwipeRight();
  Step(40);
  EXPECT_LT(X(), 1.0f);
  Step(5);
  EXPECT_FLOAT_EQ(X(), 1.0f);
}

TEST_F(MovementTest, TheForwardRunFollowsGameTimeUntilStopped) {
  MakeCrowd();
  movement->StartMove();
  Step(60);
  EXPECT_NEAR(crowd->transform().position().z, 1.0f, 1e-4f);
  eng().time.timeScale = 0.5f;
  Step(60);
  EXPECT_NEAR(crowd->transform().position().z, 1.5f, 1e-4f);
  movement->StopMove();
  Step(60);
  EXPECT_NEAR(crowd->transform().position().z, 1.5f, 1e-4f);
}

}  // namespace
