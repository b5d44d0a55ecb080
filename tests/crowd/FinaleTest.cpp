// The crowd finale: the glide to the final point, places in point order, the throws
// a second of real time later, more children than places, and the loader's refusal
// of a finish too small for the crowd.
#include <cmath>

#include "CrowdRig.h"
#include "characters/Child.h"
#include "characters/Santa.h"
#include "characters/SantaBag.h"
#include "characters/SantaPoint.h"
#include "level_objects/Gift.h"
#include "platform/core/Animator.h"
#include "support/TestPrefabs.h"

using engine::GameObject;
using engine::Vector3;

namespace {

class FinaleTest : public CrowdTest {
 protected:
  // A finish whose final point is its own origin, with `places` final places.
  Final* MakeFinal(Vector3 at, int places) {
    Final* f;
    {
      auto b = Build();
      engine::Collider* trigger = nullptr;
      f = MakeRoadObject<Final>("Final", "FinalCollider", at, &trigger);
      f->finalCollider = trigger;
      f->finalPointMoveTo = &f->transform();
      f->finalFormation = MakeFormation(game(), &f->gameObject(), places);
    }
    Step();  // the finish starts and builds its places
    return f;
  }
  // Santa with his bag and a gift template, seated on the crowd.
  Santa* SeatSanta() {
    EXPECT_EQ(game().AddPrefab("Gift", test_prefabs::Gift()), "");
    Santa* s;
    {
      auto b = Build();
      GameObject* go = Make("Santa");
      go->AddComponent<engine::Rigidbody>();
      s = go->AddComponent<Santa>();
      s->animator = go->AddComponent<engine::Animator>();
      s->bagPositionOnIdle = &Make("BagIdle", go)->transform();
      s->bagPositionOnCrowd = &Make("BagCrowd", go)->transform();
      GameObject* bagGo = Make("Bag");
      s->santaBag = bagGo->AddComponent<SantaBag>();
      s->santaBag->bagEnterPosition = &Make("Opening", bagGo)->transform();
      s->giftsForChild.push_back(game().content().FindPrefab("Gift"));
    }
    s->Init();
    crowd->CrowdHitSanta(s);
    return s;
  }
  // Children in the order of the points that hold them.
  std::vector<Child*> ByPoint() const {
    std::vector<Child*> out;
    for (const ChildPoint* p : crowd->ChildPoints())
      if (!p->Empty()) out.push_back(p->Child());
    return out;
  }
  // Steps until the crowd has arrived and sent its children off; returns frames stepped.
  int StepToArrival() {
    int frames = 0;
    while (crowd->Childs().front()->transform().parent() != nullptr && frames < 600) {
      Step();
      ++frames;
    }
    return frames;
  }
  int Wins() const {
    int n = 0;
    for (const engine::Event& e : game_->eng().events.events())
      if (e.type == "level-finish-report" && std::get<bool>(*e.Get("win"))) ++n;
    return n;
  }
  void ExpectAtPlace(Child* child, const ChildPoint* place) {
    const Vector3 p = place->transform().position();
    EXPECT_TRUE(Near(child->transform().position(), Vector3(p.x, 0, p.z), 1e-3f)) << child->gameObject().name();
  }
};

TEST_F(FinaleTest, PlacesGoOutInPointOrderFirstFloorFirstWithNoGaps) {
  CrowdSetup s;
  s.startCount = 7;
  MakeCrowd(s);
  crowd->SpawnNewChild();  // eight children: three of them lifted from points 3, 4 and 1
  ASSERT_EQ(Occupied(), (std::vector<int>{0, 2, 5, 6, 7, 13, 14, 15}));
  const std::vector<Child*> order = ByPoint();
  Final* final = MakeFinal(Vector3(0, 0, 20), 13);

  crowd->OnTriggerEnter(*final->finalCollider);
  EXPECT_TRUE(crowd->ReachedFinal());
  // The player's swipes are no longer read.
  Step(60);
  eng().pointerInput.Press(engine::Vector2(100, 100));
  Step();
  eng().pointerInput.Drag(engine::Vector2(900, 100));
  Step();
  EXPECT_EQ(Swipes("right"), 0);

  // 20 units at 10 units per second.
  const int glide = 62 + StepToArrival();
  // The last three stood on the second floor and are told so: they jump down first.
  Step();
  for (size_t i = 0; i < order.size(); ++i)
    EXPECT_EQ(order[i]->animator->currentStateName() == "JumpDown", i >= 5) << i;
  EXPECT_NEAR(glide / 60.0f, 2.0f, 0.05f);
  EXPECT_TRUE(Near(crowd->transform().position(), Vector3(0, 0, 20)));
  // The throws (none: no Santa) and the win come one second of real time later.
  eng().time.timeScale = 0.5f;
  int wait = 0;
  while (Wins() == 0 && wait < 200) {
    Step();
    ++wait;
  }
  EXPECT_NEAR(wait, 60, 1);
  EXPECT_EQ(game().LogCount("TO MANY CHILDS FOR FINAL"), 0);
  eng().time.timeScale = 1;
  StepSeconds(1.0f);
  const auto& places = final->FinalPositions();
  for (size_t i = 0; i < order.size(); ++i) ExpectAtPlace(order[i], places[i]);
  EXPECT_EQ(Wins(), 1);
}

TEST_F(FinaleTest, ChildrenBeyondTheLastPlaceRunThereAndStillGetTheirGift) {
  CrowdSetup s;
  s.startCount = 5;
  MakeCrowd(s);
  Santa* santa = SeatSanta();
  const std::vector<Child*> order = ByPoint();
  // Off to the side, so that the glide is fast sideways.
  Final* final = MakeFinal(Vector3(4, 0, 2), 3);
  crowd->OnTriggerEnter(*final->finalCollider);
  float maxRoll = 0;
  while (crowd->Childs().front()->transform().parent() != nullptr) {
    Step();
    maxRoll = std::max(maxRoll, std::fabs(SignedAngle(formation->SecondFloor()->localEulerAngles().z)));
  }
  // The floors keep leaning after the finish.
  EXPECT_GT(maxRoll, 0.5f);
  EXPECT_EQ(game().LogCount("TO MANY CHILDS FOR FINAL"), 1);
  // On arrival the seat leaves the crowd for the road and Santa lands on it.
  SantaPoint* seat = crowd->GetSantaPoint();
  EXPECT_EQ(seat->transform().parent(), nullptr);
  EXPECT_FLOAT_EQ(seat->transform().position().y, 0);
  EXPECT_EQ(santa->transform().parent(), &seat->transform());
  EXPECT_STREQ(santa->StateName(), "final");
  StepSeconds(0.35f);
  EXPECT_NEAR(santa->transform().position().y, 0, 1e-3f);
  StepSeconds(3.65f);
  const auto& places = final->FinalPositions();
  for (size_t i = 0; i < order.size(); ++i) {
    ExpectAtPlace(order[i], places[std::min<size_t>(i, 2)]);
    EXPECT_EQ(order[i]->giftHoldParent->childCount(), 1) << i;
  }
  EXPECT_EQ(Wins(), 1);
}

// GiveGiftsToChildren throws to every child and reports the win in one frame: no gift
// exists before the frame of the win, and every child's gift exists in it.
TEST_F(FinaleTest, EveryGiftLeavesTheBagInTheFrameOfTheWin) {
  CrowdSetup s;
  s.startCount = 6;
  MakeCrowd(s);
  SeatSanta();
  Final* final = MakeFinal(Vector3(0, 0, 10), 13);
  auto gifts = [this] {
    std::vector<Gift*> all;
    eng().FindObjectsOfType(all);
    return static_cast<int>(all.size());
  };
  crowd->OnTriggerEnter(*final->finalCollider);
  int frames = 0;
  while (Wins() == 0 && frames < 600) {
    ASSERT_EQ(gifts(), 0) << "frame " << frames;
    Step();
    ++frames;
  }
  ASSERT_EQ(Wins(), 1);
  EXPECT_EQ(gifts(), crowd->ChildCount());
  StepSeconds(3.0f);
  for (const Child* c : crowd->Childs()) EXPECT_EQ(c->giftHoldParent->childCount(), 1) << c->gameObject().name();
  EXPECT_EQ(Wins(), 1);
}

// A level with a second finish behind the first (or a finish touched twice): the
// finale, its win and its gifts come once.
TEST_F(FinaleTest, ASecondFinishStartsNoSecondFinale) {
  CrowdSetup s;
  s.startCount = 6;
  MakeCrowd(s);
  SeatSanta();
  Final* first = MakeFinal(Vector3(0, 0, 10), 13);
  Final* second = MakeFinal(Vector3(0, 0, 12), 13);
  crowd->OnTriggerEnter(*first->finalCollider);
  Step();
  crowd->OnTriggerEnter(*second->finalCollider);
  StepSeconds(6.0f);
  EXPECT_EQ(Wins(), 1);
  std::vector<Gift*> gifts;
  eng().FindObjectsOfType(gifts);
  EXPECT_EQ(static_cast<int>(gifts.size()), crowd->ChildCount()) << "one gift a child";
}

// A scene with a crowd of `perFloor` template positions and a finish of `places`.
std::string SceneText(int perFloor, float floorHeight, int places) {
  auto positions = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::string(i ? ", " : "") + "{\"name\": \"P" + std::to_string(i) + "\"}";
    return s;
  };
  return R"({"objects": [
    {"name": "Crowd",
     "components": [{"type": "Crowd", "crowdFormation": "Crowd/Formation", "childPrefab": "Child",
                     "floorHeight": )" + std::to_string(floorHeight) + R"(}],
     "children": [{"name": "Formation",
       "components": [{"type": "CrowdFormation", "formationPointsParent": "Crowd/Formation/Template",
                       "firstFloor": "Crowd/Formation/F1", "secondFloor": "Crowd/Formation/F2",
                       "thirdFloor": "Crowd/Formation/F3"}],
       "children": [{"name": "Template", "children": [)" + positions(perFloor) + R"(]},
                    {"name": "F1"}, {"name": "F2"}, {"name": "F3"}]}]},
    {"name": "Finish",
     "components": [{"type": "Final", "finalFormation": "Finish/Formation",
                     "finalCollider": "Finish/Trigger", "finalPointMoveTo": "Finish"}],
     "children": [
       {"name": "Trigger", "tag": "FinalCollider", "components": [{"type": "BoxCollider"}]},
       {"name": "Formation",
        "components": [{"type": "CrowdFormation", "formationPointsParent": "Finish/Formation/Template",
                        "firstFloor": "Finish/Formation"}],
        "children": [{"name": "Template", "children": [)" + positions(places) + R"(]}]}]}]})";
}

TEST_F(FinaleTest, TheLoaderRefusesAFinishWithFewerPlacesThanTheCrowdHasPoints) {
  struct Case {
    int perFloor;
    float floorHeight;
    int places;
    bool refused;
  };
  const Case cases[] = {{3, 1.55f, 5, true}, {3, 1.55f, 6, false}, {3, 0, 3, false}, {3, 0, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.places) + " places for " + std::to_string(c.perFloor) + " a floor");
    game_.reset();
    game_ = std::make_unique<TestGame>();
    CrowdTest::SetUp();
    const std::string error = game().LoadSceneText(SceneText(c.perFloor, c.floorHeight, c.places));
    if (c.refused) {
      const int points = c.floorHeight != 0 ? 2 * c.perFloor : c.perFloor;
      EXPECT_NE(error.find("Finish: component Final: finalFormation: " + std::to_string(c.places) +
                           " final places, fewer than the " + std::to_string(points) + " points"),
                std::string::npos)
          << error;
      EXPECT_EQ(eng().FindObject("Crowd"), nullptr);
    } else {
      EXPECT_EQ(error, "");
    }
  }
}

}  // namespace
