// Floor reordering: the lift steps of a swipe up, the three kinds of swipe down, and
// the rebalancing after knock-outs.
#include <algorithm>

#include "CrowdRig.h"
#include "characters/Child.h"
#include "level_objects/Spawner.h"
#include "platform/core/Animator.h"

using engine::Vector3;

namespace {

class ReorderingTest : public CrowdTest {
 protected:
  void Fresh() {
    game_.reset();
    game_ = std::make_unique<TestGame>();
    tutorial = TutorialSpy();
    SetUp();
  }
  Crowd* MakeCrowdOf(int perFloor, int startCount) {
    CrowdSetup s;
    s.perFloor = perFloor;
    s.startCount = startCount;
    return MakeCrowd(s);
  }
  // True when the occupied points of a floor are exactly its first ones.
  bool Compact(bool secondFloor) const {
    bool gap = false;
    for (const ChildPoint* p : crowd->ChildPoints()) {
      if (p->SecondFloor() != secondFloor) continue;
      if (p->Empty()) gap = true;
      else if (gap) return false;
    }
    return true;
  }
  Child* ChildOn(int point) const { return crowd->ChildPoints()[point]->Child(); }
  static std::string StateOf(const Child* c) { return c->animator->currentStateName(); }
};

TEST_F(ReorderingTest, SwipeUpLiftsTheTabledNumberOfChildren) {
  // n = 1..13 on the first floor of a 13-point floor; c = floor(0.6 n), k lift steps.
  const int c[] = {0, 1, 1, 2, 3, 3, 4, 4, 5, 6, 6, 7, 7};
  const int k[] = {3, 3, 1, 3, 3, 3, 3, 4, 4, 4, 5, 5, 6};
  for (int n = 1; n <= 13; ++n) {
    SCOPED_TRACE("n = " + std::to_string(n));
    Fresh();
    MakeCrowdOf(13, n);
    ASSERT_EQ(crowd->SecondFloorCount(), 0);
    eng().log.Clear();
    crowd->SwipeUp();
    EXPECT_EQ(crowd->CurrentMaxCountForFirstFloor(), c[n - 1]);
    const int lifted = std::min(k[n - 1], n);
    EXPECT_EQ(crowd->SecondFloorCount(), lifted);
    EXPECT_EQ(crowd->FirstFloorCount(), n - lifted);
    // Steps that find no first-floor child are counted by the search's warning.
    EXPECT_EQ(Warnings("NO FarthestChildPoint"), k[n - 1] - lifted);
    EXPECT_EQ(crowd->SantaPointFloor(), 1);
    EXPECT_EQ(game().EventCount("seat-floor"), 1);
    EXPECT_EQ(tutorial.up, 1);
    // Santa already rides floor 1: the next swipe up is ignored, unheard.
    crowd->SwipeUp();
    EXPECT_EQ(crowd->SecondFloorCount(), lifted);
    EXPECT_EQ(tutorial.up, 1);
  }
}

TEST_F(ReorderingTest, EachLiftTakesTheFarthestRemainingChildToTheFirstFreeUpperPoint) {
  MakeCrowdOf(13, 6);
  // Points 3 and 4 are the outermost, then 1 and 2 (1 first in the list).
  Child* a = ChildOn(3);
  Child* b = ChildOn(4);
  Child* c = ChildOn(1);
  crowd->SwipeUp();
  EXPECT_EQ(ChildOn(13), a);
  EXPECT_EQ(ChildOn(14), b);
  EXPECT_EQ(ChildOn(15), c);
  EXPECT_EQ(Occupied(), (std::vector<int>{0, 2, 5, 13, 14, 15}));
  Step();
  for (Child* up : {a, b, c}) EXPECT_EQ(StateOf(up), "JumpUp") << up->gameObject().name();
  StepSeconds(0.6f);
  EXPECT_TRUE(Near(a->transform().position(), crowd->ChildPoints()[13]->transform().position()));
}

TEST_F(ReorderingTest, StartingChildrenBeyondOneFloorAreBalancedOnStart) {
  MakeCrowdOf(13, 16);
  EXPECT_EQ(crowd->FirstFloorCount(), 10);
  EXPECT_EQ(crowd->SecondFloorCount(), 6);
  EXPECT_EQ(crowd->SantaPointFloor(), 1);
  // The three placed upstairs run to their points; the three lifted make the start-up jump.
  Step();
  for (int point = 13; point < 19; ++point)
    EXPECT_EQ(StateOf(ChildOn(point)), point < 16 ? "Run" : "StartOnSecondFloor") << point;
}

TEST_F(ReorderingTest, SwipeDownWithinOneFloorBringsEveryoneDownToTheFirstPoints) {
  MakeCrowdOf(13, 6);
  crowd->SwipeUp();
  StepSeconds(0.6f);
  const std::vector<Child*> upstairs = {ChildOn(13), ChildOn(14), ChildOn(15)};
  crowd->SwipeDown();
  EXPECT_EQ(tutorial.down, 1);
  EXPECT_EQ(crowd->CurrentMaxCountForFirstFloor(), 13);
  EXPECT_EQ(Occupied(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(crowd->SantaPointFloor(), 0);
  Step();
  for (Child* down : upstairs) EXPECT_EQ(StateOf(down), "JumpDown") << down->gameObject().name();
  StepSeconds(0.6f);
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(Near(ChildOn(i)->transform().position(), crowd->ChildPoints()[i]->transform().position())) << i;
    EXPECT_NEAR(ChildOn(i)->transform().position().y, 0, 1e-3f) << i;
  }

  // Santa already down: the listener hears it, the share resets, nobody moves.
  CrowdTestAccess::SetCurrentMaxCountForFirstFloor(*crowd, 2);
  crowd->SwipeDown();
  EXPECT_EQ(tutorial.down, 2);
  EXPECT_EQ(crowd->CurrentMaxCountForFirstFloor(), 13);
  EXPECT_EQ(Occupied(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(ReorderingTest, SwipeDownWithOneChildMoreThanAFloorLiftsOneMore) {
  MakeCrowdOf(13, 13);
  Spawner* spawner = MakeSpawner(Vector3(0, 0, 5), 1);
  crowd->OnTriggerEnter(*spawner->spawnerCollider);
  ASSERT_EQ(crowd->SecondFloorCount(), 1);
  crowd->UpdateSantaPointFloor();
  ASSERT_EQ(crowd->SantaPointFloor(), 1);
  // The balance lifts the first-floor child farthest from the centre: point 3 is the
  // first in list order of the four outermost (x 1.2 to either side).
  Child* farthest = ChildOn(3);

  crowd->SwipeDown();
  EXPECT_EQ(crowd->FirstFloorCount(), 12);
  EXPECT_EQ(crowd->SecondFloorCount(), 2);
  bool lifted = false;
  for (const ChildPoint* p : crowd->ChildPoints())
    if (p->SecondFloor() && p->Child() == farthest) lifted = true;
  EXPECT_TRUE(lifted);
  Step();
  EXPECT_EQ(StateOf(farthest), "JumpUp");
  EXPECT_EQ(crowd->SantaPointFloor(), 1);
  EXPECT_TRUE(Compact(false));
  EXPECT_TRUE(Compact(true));
}

TEST_F(ReorderingTest, AFirstFloorShareAboveOneFloorAlsoFillsTheFrontUpperPoints) {
  // Ten children on a 5-point floor: the start-up lifts find no free upper point, yet
  // the seat follows the full second floor, so a swipe up has nothing to do.
  MakeCrowdOf(5, 10);
  ASSERT_EQ(crowd->SantaPointFloor(), 1);
  crowd->SwipeUp();
  EXPECT_EQ(tutorial.up, 0);
  ASSERT_EQ(crowd->CurrentMaxCountForFirstFloor(), 5);
  // The share of a swipe up made before the second floor filled.
  CrowdTestAccess::SetCurrentMaxCountForFirstFloor(*crowd, 6);
  for (int point : {9, 8, 7}) crowd->RemoveChild(ChildOn(point));
  EXPECT_EQ(crowd->ChildCount(), 7);
  EXPECT_EQ(crowd->SantaPointFloor(), 1);
  crowd->RemoveChild(crowd->Childs()[0]);
  // n = 6 <= c = 6: the first six points of the list, one of them upstairs.
  EXPECT_EQ(Occupied(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(crowd->SantaPointFloor(), 1);
}

TEST_F(ReorderingTest, KnockOutsAfterASwipeUpWithTenKeepTheFloorsBalanced) {
  MakeCrowdOf(13, 10);
  crowd->SwipeUp();
  ASSERT_EQ(crowd->CurrentMaxCountForFirstFloor(), 6);
  ASSERT_EQ(crowd->FirstFloorCount(), 6);
  ASSERT_EQ(crowd->SecondFloorCount(), 4);
  StepSeconds(0.6f);
  // Children on (first, second) floor after each knock-out, upper floor first: three
  // above is enough, fewer lift one, and from c = 6 children on all stand below.
  const int expected[][2] = {{6, 3}, {5, 3}, {4, 3}, {6, 0}, {5, 0}, {4, 0}, {3, 0}, {2, 0}, {1, 0}};
  for (const auto& e : expected) {
    crowd->RemoveChild(crowd->ChildPoints()[Occupied().back()]->Child());
    const int n = crowd->ChildCount();
    SCOPED_TRACE("n = " + std::to_string(n));
    EXPECT_EQ(crowd->FirstFloorCount(), e[0]);
    EXPECT_EQ(crowd->SecondFloorCount(), e[1]);
    EXPECT_TRUE(Compact(false));
    EXPECT_TRUE(Compact(true));
    EXPECT_EQ(crowd->SantaPointFloor(), n > 6 ? 1 : 0);
    Step(10);
  }
}

}  // namespace
