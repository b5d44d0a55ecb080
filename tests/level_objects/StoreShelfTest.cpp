// Store shelf: the gift rows it stocks and the heart each emptied row releases.
#include <gtest/gtest.h>

#include <algorithm>

#include "level_objects/Gift.h"
#include "level_objects/RoadObstacle.h"
#include "level_objects/StoreShelf.h"
#include "LevelObjectFixture.h"

using engine::GameObject;
using engine::Vector3;

namespace {

class StoreShelfTest : public LevelObjectFixture {
 protected:
  // A shelf beside the road with both row parents and both heart points, started.
  StoreShelf* MakeShelf(int count, float range, SantaInteractHand hand = SantaInteractHand::Left,
                        float heartPointZ = 0) {
    StoreShelf* shelf = nullptr;
    {
      auto b = Build();
      GameObject* go = Make("StoreShelf");
      go->transform().SetPosition(Vector3(hand == SantaInteractHand::Right ? 3.0f : -3.0f, 0, 20));
      row0 = Make("GiftsFirstFloor", go);
      row0->transform().SetLocalPosition(Vector3(0, 1, 0));
      row1 = Make("GiftsSecondFloor", go);
      row1->transform().SetLocalPosition(Vector3(0, 2.5f, 0));
      GameObject* h0 = Make("HeartFirstFloor", go);
      h0->transform().SetLocalPosition(Vector3(0, 1.5f, heartPointZ));
      GameObject* h1 = Make("HeartSecondFloor", go);
      h1->transform().SetLocalPosition(Vector3(0, 3, heartPointZ));
      shelf = go->AddComponent<StoreShelf>();
      shelf->santaInteractHand = hand;
      shelf->giftsToSpawn = {Prefab("Gift")};
      shelf->giftSpawnCount = count;
      shelf->giftRangeToSpawn = range;
      shelf->giftParentFirstFloor = &row0->transform();
      shelf->giftParentSecondFloor = &row1->transform();
      shelf->heartSpawnPointFirstFloor = &h0->transform();
      shelf->heartSpawnPointSecondFloor = &h1->transform();
      shelf->heartToSpawn = Prefab("Heart");
    }
    Step();
    return shelf;
  }
  static std::vector<Gift*> RowGifts(GameObject* row) {
    std::vector<Gift*> out;
    for (int i = 0; i < row->transform().childCount(); ++i)
      if (Gift* g = row->transform().GetChild(i)->gameObject().GetComponent<Gift>()) out.push_back(g);
    return out;
  }
  GameObject* row0 = nullptr;
  GameObject* row1 = nullptr;
};

struct RowCase {
  int count;
  float range;
  std::vector<float> z;  // local z of the row's gifts, in order
  SantaInteractHand hand;
};

TEST_F(StoreShelfTest, RowLayouts) {
  const RowCase cases[] = {
      {3, 1, {-1, 0, 1}, SantaInteractHand::Left},
      {1, 5, {0}, SantaInteractHand::Left},  // a single gift sits at the centre
      {4, 0, {0, 0, 0, 0}, SantaInteractHand::Left},
      {0, 1, {}, SantaInteractHand::None},  // nothing to take: Santa never reaches here
      {-2, 1, {}, SantaInteractHand::Left},  // non-zero keeps the hand, stocks nothing
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE("count " + std::to_string(c.count) + ", range " + std::to_string(c.range));
    game_ = nullptr;
    game_ = std::make_unique<TestGame>();
    SetUp();
    StoreShelf* shelf = MakeShelf(c.count, c.range);
    EXPECT_EQ(shelf->SantaInteractHand(), c.hand);
    for (GameObject* row : {row0, row1}) {
      std::vector<Gift*> gifts = RowGifts(row);
      ASSERT_EQ(gifts.size(), c.z.size());
      for (size_t i = 0; i < gifts.size(); ++i) {
        const Vector3 p = gifts[i]->transform().localPosition();
        EXPECT_NEAR(p.z, c.z[i], 1e-5f) << "gift " << i;
        EXPECT_FLOAT_EQ(p.x, 0);
        EXPECT_FLOAT_EQ(p.y, 0);
      }
    }
    if (c.count == 0) {
      EXPECT_TRUE(shelf->_giftCountOnFloor.empty());
    } else {
      const int n = std::max(c.count, 0);
      EXPECT_EQ(shelf->_giftCountOnFloor, (std::vector<int>{n, n}));
    }
  }
}

// Each row draws its own template, the first row first: with two templates the rows
// differ whenever the two draws of the seed do.
TEST_F(StoreShelfTest, EachRowDrawsItsOwnTemplate) {
  std::string other = test_prefabs::Gift();
  other.replace(other.find(R"("name": "Gift")"), 14, R"("name": "GiftB")");
  bool differed = false;
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    game_ = nullptr;
    game_ = std::make_unique<TestGame>();
    SetUp();
    ASSERT_EQ(game().AddPrefab("GiftB", other), "");
    engine::Random replay(seed);
    const int first = replay.Range(0, 2);
    const int second = replay.Range(0, 2);
    differed = differed || first != second;
    eng().random.Seed(seed);
    StoreShelf* shelf = nullptr;
    {
      auto b = Build();
      GameObject* go = Make("StoreShelf");
      row0 = Make("GiftsFirstFloor", go);
      row1 = Make("GiftsSecondFloor", go);
      shelf = go->AddComponent<StoreShelf>();
      shelf->giftsToSpawn = {Prefab("Gift"), Prefab("GiftB")};
      shelf->giftSpawnCount = 2;
      shelf->giftParentFirstFloor = &row0->transform();
      shelf->giftParentSecondFloor = &row1->transform();
    }
    Step();
    const char* names[] = {"Gift", "GiftB"};
    for (Gift* g : RowGifts(row0)) EXPECT_EQ(g->gameObject().name(), names[first]);
    for (Gift* g : RowGifts(row1)) EXPECT_EQ(g->gameObject().name(), names[second]);
  }
  EXPECT_TRUE(differed);
}

// What the crowd and Santa's hands ask of a road area: its hand, and its x in the
// world (not its local x under whatever holds it).
TEST_F(StoreShelfTest, ShelvesAndRoadObstaclesAnswerTheirHandAndTheirWorldX) {
  struct Case {
    const char* name;
    bool shelf;
    int gifts;
    SantaInteractHand hand;     // set on the shelf
    SantaInteractHand answers;  // what the area answers once started
  };
  const Case cases[] = {
      {"left shelf", true, 2, SantaInteractHand::Left, SantaInteractHand::Left},
      {"right shelf", true, 2, SantaInteractHand::Right, SantaInteractHand::Right},
      {"shelf with no gifts", true, 0, SantaInteractHand::Right, SantaInteractHand::None},
      {"road obstacle", false, 0, SantaInteractHand::Left, SantaInteractHand::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game_ = nullptr;
    game_ = std::make_unique<TestGame>();
    SetUp();
    IInteractArea* area = nullptr;
    {
      auto b = Build();
      GameObject* holder = Make("Segment");
      holder->transform().SetPosition(Vector3(2, 0, 40));
      GameObject* go = Make("Area", holder);
      go->transform().SetLocalPosition(Vector3(-5, 0, 1));
      if (c.shelf) {
        StoreShelf* shelf = go->AddComponent<StoreShelf>();
        shelf->santaInteractHand = c.hand;
        shelf->giftsToSpawn = {Prefab("Gift")};
        shelf->giftSpawnCount = c.gifts;
        shelf->giftParentFirstFloor = &Make("Row", go)->transform();
        area = shelf;
      } else {
        area = go->AddComponent<RoadObstacle>();
      }
    }
    Step();
    EXPECT_EQ(area->SantaInteractHand(), c.answers);
    EXPECT_FLOAT_EQ(area->XPosition(), -3);
  }
}

TEST_F(StoreShelfTest, UnsetOrSwitchedOffRowIsNotStocked) {
  StoreShelf* shelf = nullptr;
  {
    auto b = Build();
    GameObject* go = Make("StoreShelf");
    row0 = Make("GiftsFirstFloor", go);
    row1 = Make("GiftsSecondFloor", go);
    shelf = go->AddComponent<StoreShelf>();
    shelf->giftsToSpawn = {Prefab("Gift")};
    shelf->giftSpawnCount = 2;
    shelf->giftParentFirstFloor = nullptr;
    shelf->giftParentSecondFloor = &row1->transform();
    shelf->spawnOnSecondFloor = false;
  }
  Step();
  EXPECT_TRUE(RowGifts(row1).empty());
  EXPECT_EQ(shelf->_giftCountOnFloor, (std::vector<int>{0, 0}));
  EXPECT_EQ(shelf->SantaInteractHand(), SantaInteractHand::Left);
}

TEST_F(StoreShelfTest, TwoRowShelfReleasesOneHeartPerRowAtTheLastPickup) {
  StoreShelf* shelf = MakeShelf(2, 0.5f);
  SantaBag* bag = MakeBag(Vector3(0, 2, 0));
  std::vector<Gift*> first = RowGifts(row0), second = RowGifts(row1);
  ASSERT_EQ(first.size(), 2u);

  first[0]->MoveToSantaBag(bag);
  EXPECT_TRUE(Hearts().empty());
  first[1]->MoveToSantaBag(bag);
  // At the pickup itself, long before the gift reaches the bag.
  ASSERT_EQ(Hearts().size(), 1u);
  EXPECT_TRUE(first[1]->gameObject().activeSelf());
  const Vector3 p0 = Hearts()[0]->transform().position();
  EXPECT_NEAR(glm::length(p0 - shelf->heartSpawnPointFirstFloor->position()), 0, 1e-4f);

  StepSeconds(1.0f);
  second[0]->MoveToSantaBag(bag);
  second[1]->MoveToSantaBag(bag);
  std::vector<Heart*> hearts = Hearts();
  ASSERT_EQ(hearts.size(), 1u);  // the first heart has landed and is hidden
  EXPECT_NEAR(glm::length(hearts[0]->transform().position() - shelf->heartSpawnPointSecondFloor->position()),
              0, 1e-4f);
  EXPECT_EQ(shelf->_giftCountOnFloor, (std::vector<int>{0, 0}));
}

TEST_F(StoreShelfTest, GiftTakenTwiceCountsOnce) {
  StoreShelf* shelf = MakeShelf(2, 0.5f);
  SantaBag* bag = MakeBag(Vector3(0, 2, 0));
  Gift* g = RowGifts(row0)[0];
  g->MoveToSantaBag(bag);
  // Its pickup volume is off from the first step of the flight...
  EXPECT_FALSE(g->collider->gameObject().activeSelf());
  // ...so a second touch in the same step neither counts it nor releases the heart.
  g->MoveToSantaBag(bag);
  EXPECT_EQ(shelf->_giftCountOnFloor[0], 1);
  EXPECT_TRUE(Hearts().empty());
}

TEST_F(StoreShelfTest, RightHandShelfMovesItsHeartsTwiceTheFirstPointZ) {
  StoreShelf* shelf = MakeShelf(1, 0, SantaInteractHand::Right, 0.5f);
  // The second-floor point sits elsewhere along the road; only the first's z counts.
  shelf->heartSpawnPointSecondFloor->SetLocalPosition(Vector3(0, 3, 1.25f));
  SantaBag* bag = MakeBag(Vector3(0, 2, 0));
  RowGifts(row1)[0]->MoveToSantaBag(bag);
  RowGifts(row0)[0]->MoveToSantaBag(bag);
  std::vector<Heart*> hearts = Hearts();
  ASSERT_EQ(hearts.size(), 2u);
  // Both rows shift by the first-floor point's local z, twice.
  const Vector3 expect[] = {shelf->heartSpawnPointSecondFloor->position() + Vector3(0, 0, 1),
                            shelf->heartSpawnPointFirstFloor->position() + Vector3(0, 0, 1)};
  for (int i = 0; i < 2; ++i)
    EXPECT_NEAR(glm::length(hearts[i]->transform().position() - expect[i]), 0, 1e-4f) << "heart " << i;
}

}  // namespace
