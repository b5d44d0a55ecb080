// Formation points: naming, floors, and the tie-breaks and warnings of every search.
#include <functional>

#include "CrowdRig.h"
#include "characters/Child.h"
#include "crowd/CrowdChildPointSearching.h"

using engine::Vector3;

namespace {

// Builds formations and crowds of known size and checks how their points are numbered, searched,
// filled and emptied. The index in the list of points is the shared yardstick: first-floor points
// come first, second-floor points follow, and a tie goes to the lower index. The search cases seat
// children with Occupy after MakeCrowd, clear the log, run one search and turn the returned
// pointer back into an index. Starting those crowds without children leaves the seating entirely
// to the test.
class FormationTest : public CrowdTest {
 protected:
  Child* NewChild() {
    engine::GameObject* go = eng().Instantiate(*childPrefab);
    return go->GetComponent<Child>();
  }
  // Seats fresh children on the listed points of the crowd's list.
  void Occupy(const std::vector<int>& indices) {
    for (int i : indices) crowd->ChildPoints()[i]->GiveChild(NewChild());
  }
};

TEST_F(FormationTest, TwoFloorsNameEveryPointInListOrderAndZeroHeightBuildsOneFloor) {
  struct Case {
    float secondFloorY;
    int points;
  };
  // A floor holds 13 points here, so a height of 1.55 gives 2 x 13 = 26 and a height of 0 leaves
  // the 13 of the first floor.
  for (const Case& c : {Case{1.55f, 26}, Case{0, 13}}) {
    SCOPED_TRACE(c.secondFloorY);
    TestGame g;
    CrowdFormation* f;
    {
      // The build object lives just for this block, so it is gone before Init runs on the marked
      // floors.
      auto b = g.Build();
      f = MakeFormation(g, g.Make("Root"), 13);
      // Marks that show whether Init moved the floors.
      f->firstFloor->SetLocalPosition(Vector3(0, 3, 0));
      f->secondFloor->SetLocalPosition(Vector3(0, 7, 0));
      f->thirdFloor->SetLocalPosition(Vector3(0, 9, 0));
    }
    f->Init(c.secondFloorY);
    const auto& points = f->GetChildPositions();
    ASSERT_EQ(static_cast<int>(points.size()), c.points);
    EXPECT_TRUE(Near(f->firstFloor->localPosition(), Vector3(0, 0, 0)));
    // Init puts the first floor at 0 in both cases but moves the upper two when the height is not
    // 0. The third floor then takes the same 1.55 as the second, not twice that, and gets no
    // points either way.
    if (c.secondFloorY != 0) {
      EXPECT_TRUE(Near(f->secondFloor->localPosition(), Vector3(0, 1.55f, 0)));
      EXPECT_TRUE(Near(f->thirdFloor->localPosition(), Vector3(0, 1.55f, 0)));
    } else {
      EXPECT_TRUE(Near(f->secondFloor->localPosition(), Vector3(0, 7, 0)));
      EXPECT_TRUE(Near(f->thirdFloor->localPosition(), Vector3(0, 9, 0)));
      EXPECT_EQ(f->secondFloor->childCount(), 0);
    }
    EXPECT_EQ(f->thirdFloor->childCount(), 0);
    for (int i = 0; i < c.points; ++i) {
      const ChildPoint* p = points[i];
      // The list runs floor by floor while the names keep counting: point 14 is Position_14, hangs
      // under the second floor and has the local position of template point 14 % 13 = 1.
      const bool upper = i >= 13;
      EXPECT_EQ(p->gameObject().name(), "Position_" + std::to_string(i));
      EXPECT_EQ(p->SecondFloor(), upper) << i;
      EXPECT_TRUE(p->Empty());
      EXPECT_EQ(p->Child(), nullptr);
      EXPECT_EQ(p->transform().parent(), upper ? f->secondFloor : f->firstFloor) << i;
      EXPECT_TRUE(Near(p->transform().localPosition(), TemplatePosition(i % 13))) << i;
    }
  }
}

TEST_F(FormationTest, EverySearchBreaksTiesByListOrderAndWarnsWhenNothingMatches) {
  // Five positions a floor: 0 ahead of the centre, 1|2 and 3|4 equally far left and right.
  using Search = std::function<ChildPoint*(const CrowdChildPointSearching&, const std::vector<ChildPoint*>&)>;
  const Vector3 centre(0, 0, 0);
  struct Case {
    const char* name;
    std::vector<int> occupied;
    Search search;
    int expected;  // index in the list, -1 for none
    const char* warning;
  };
  // In the calls with flags, the first flag picks the second floor and the second asks for empty
  // points. With 0 occupied, 1 and 2 tie as closest and 1 wins; with 0, 3 and 4 occupied, 3 wins
  // over 4. Upstairs the indices shift by five, so that outer pair becomes 8 and 9. A lone
  // candidate at distance zero is not accepted as farthest. GetFirstPoint shares the closest
  // search's warning text, while GetFreeChildPointOnStart returns null without a warning.
  const std::vector<Case> cases = {
      {"closest empty first floor, tie", {0},
       [&](auto& s, auto& p) { return s.FindClosestChildPoint(p, centre, false, true); }, 1, nullptr},
      {"farthest occupied first floor, tie", {0, 3, 4},
       [&](auto& s, auto& p) { return s.FindFarthestChildPoint(p, centre, false, false); }, 3, nullptr},
      {"farthest empty second floor", {},
       [&](auto& s, auto& p) { return s.FindFarthestChildPoint(p, Vector3(0, 1.55f, 0), true, true); }, 8, nullptr},
      {"farthest over candidates at the position", {2},
       [&](auto& s, auto& p) { return s.FindFarthestChildPoint(p, p[2]->transform().position(), false, false); },
       -1, "NO FarthestChildPoint"},
      {"closest of a floor with no candidate", {},
       [&](auto& s, auto& p) { return s.FindClosestChildPoint(p, centre, true, false); }, -1, "NO ClosestChildPoint"},
      {"first free second-floor point", {5, 6},
       [&](auto& s, auto& p) { return s.GetFirstPoint(p, true, true); }, 7, nullptr},
      {"first free second-floor point, floor full", {5, 6, 7, 8, 9},
       [&](auto& s, auto& p) { return s.GetFirstPoint(p, true, true); }, -1, "NO ClosestChildPoint"},
      {"closest occupied, either floor", {4, 7},
       [&](auto& s, auto& p) { return s.FindClosestChildPoint(p, Vector3(0.6f, 1.55f, 0.3f)); }, 7, nullptr},
      {"closest occupied, none", {},
       [&](auto& s, auto& p) { return s.FindClosestChildPoint(p, centre); }, -1, "NO ClosestChildPoint"},
      {"free point on start, first floor full", {0, 1, 2, 3, 4},
       [&](auto& s, auto&) { return s.GetFreeChildPointOnStart(); }, 5, nullptr},
      {"free point on start, all full", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
       [&](auto& s, auto&) { return s.GetFreeChildPointOnStart(); }, -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh game per case; the old engine goes first so that none outlives the test.
    game_.reset();
    game_ = std::make_unique<TestGame>();
    // The test framework ran SetUp for the game that has just been destroyed, so the fixture must
    // be set up again for the new one.
    SetUp();
    CrowdSetup setup;
    setup.perFloor = 5;
    setup.startCount = 0;
    MakeCrowd(setup);
    Occupy(c.occupied);
    // Messages logged while the crowd was built and seated must not count towards the search.
    eng().log.Clear();
    const auto& points = crowd->ChildPoints();
    ChildPoint* found = c.search(crowd->CrowdChildPointSearching(), points);
    // A null result becomes -1, the table's value for none, so one comparison covers both
    // outcomes.
    const int index = found ? static_cast<int>(std::find(points.begin(), points.end(), found) - points.begin()) : -1;
    EXPECT_EQ(index, c.expected);
    // A case without a warning demands an entirely empty log. The streamed front() is evaluated
    // when the check fails, and then there is a line to show.
    if (c.warning) {
      EXPECT_EQ(Warnings(c.warning), 1);
    } else {
      EXPECT_TRUE(eng().log.lines().empty()) << eng().log.lines().front().text;
    }
  }
}

TEST_F(FormationTest, EmptyTemplateGivesNoPointsAndTheCrowdReportsItIsFull) {
  CrowdSetup setup;
  setup.perFloor = 0;
  setup.startCount = 2;
  MakeCrowd(setup);
  EXPECT_TRUE(crowd->ChildPoints().empty());
  EXPECT_EQ(crowd->ChildCount(), 0);
  // Each of the two starting children is refused with its own message, hence 2.
  EXPECT_EQ(game().LogCount("No free child points for new child, max count is 0"), 2);
  const auto& s = crowd->CrowdChildPointSearching();
  EXPECT_EQ(s.GetFirstPoint(crowd->ChildPoints(), false, true), nullptr);
  EXPECT_EQ(s.FindFarthestChildPoint(crowd->ChildPoints(), Vector3(0), false, false), nullptr);
  // The log was not cleared after the start, so a count of 1 also shows that the two refused
  // children raised no search warning.
  EXPECT_EQ(Warnings("NO ClosestChildPoint"), 1);
  EXPECT_EQ(Warnings("NO FarthestChildPoint"), 1);
}

TEST_F(FormationTest, TakingAChildDetachesItAndAnEmptyPointHasNoneToGive) {
  CrowdSetup setup;
  setup.perFloor = 5;
  setup.startCount = 0;
  MakeCrowd(setup);
  ChildPoint* p = crowd->ChildPoints()[3];
  Child* child = NewChild();
  // Placed away from the point first, so that a child snapped to its seat can be told from one
  // that keeps its pose.
  child->transform().SetPosition(Vector3(4, 0, 4));
  p->GiveChild(child);
  EXPECT_FALSE(p->Empty());
  EXPECT_EQ(p->Child(), child);
  EXPECT_EQ(child->transform().parent(), &p->transform());
  // The child keeps its world pose; its own move takes it to the point.
  EXPECT_TRUE(Near(child->transform().position(), Vector3(4, 0, 4)));

  // Moves the crowd after seating, so the last position check compares with where the child was
  // carried, not with where it stood before GiveChild.
  crowdGo->transform().SetPosition(Vector3(0, 0, 10));
  const Vector3 carried = child->transform().position();
  EXPECT_EQ(p->GetChild(), child);
  EXPECT_TRUE(p->Empty());
  EXPECT_EQ(child->transform().parent(), nullptr);
  EXPECT_TRUE(Near(child->transform().position(), carried));

  // A second take returns null and leaves the point empty. The single warning also shows that the
  // first, successful take logged none.
  EXPECT_EQ(p->GetChild(), nullptr);
  EXPECT_EQ(Warnings("NO CHILD TO GIVE"), 1);
  EXPECT_TRUE(p->Empty());
}

}  // namespace
