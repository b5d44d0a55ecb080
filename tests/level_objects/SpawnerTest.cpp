// Spawner: its label, its waiting children and skins, its switch-off, the crowd taking
// its children in, and the loader's refusals of spawners and shelves that cannot work.
#include <gtest/gtest.h>

#include <string>

#include "LevelObjectFixture.h"
#include "characters/Child.h"
#include "crowd/ChildPoint.h"
#include "crowd/Crowd.h"
#include "crowd/CrowdFormation.h"
#include "level_objects/Spawner.h"
#include "platform/core/Model.h"
#include "platform/widgets/Widgets.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// A spawner with `points` formation positions, its label and its trigger; `entries`
// is the JSON list of skin indices.
std::string SpawnerObject(const std::string& entries, int points, float z = 10) {
  std::string template_;
  for (int i = 0; i < points; ++i) {
    if (i) template_ += ",";
    template_ += R"({"name": "P)" + std::to_string(i) + R"(", "position": [)" + std::to_string(i - 1) +
                 ", 0, 0]}";
  }
  return R"({"name": "Spawner", "position": [0, 0, )" + std::to_string(z) + R"(],
    "components": [{"type": "Spawner", "childrenToSpawn": )" + entries + R"(,
      "childPrefab": "Child", "childCountText": "Spawner/Label",
      "crowdFormation": "Spawner/Formation", "spawnerCollider": "Spawner/Trigger"}],
    "children": [
      {"name": "Label", "position": [0, 2, 0], "components": [{"type": "Text", "worldSpace": true}]},
      {"name": "Trigger", "tag": "SpawnerCollider", "components": [{"type": "BoxCollider", "size": [4, 2, 1]}]},
      {"name": "Formation",
       "components": [{"type": "CrowdFormation", "formationPointsParent": "Spawner/Formation/Template",
                       "firstFloor": "Spawner/Formation/FirstFloor"}],
       "children": [{"name": "Template", "children": [)" + template_ + R"(]}, {"name": "FirstFloor"}]}
    ]})";
}

class SpawnerTest : public LevelObjectFixture {
 protected:
  Spawner* LoadSpawner(const std::string& entries, int points) {
    EXPECT_EQ(game().LoadSceneText(Scene(SpawnerObject(entries, points))), "");
    Step();
    return eng().FindObjectOfType<Spawner>();
  }
  // Index of the one skin shown, or -1 when not exactly one is.
  static int ShownSkin(Child* c) {
    int shown = -1, count = 0;
    for (size_t i = 0; i < c->childsSkins.size(); ++i)
      if (c->childsSkins[i]->gameObject().activeSelf()) {
        shown = static_cast<int>(i);
        ++count;
      }
    return count == 1 ? shown : -1;
  }
};

struct LabelCase {
  const char* entries;
  const char* label;
  std::vector<int> skins;  // -1: any skin
};

TEST_F(SpawnerTest, LabelCountsEntriesAndEachChildGetsItsSkin) {
  const LabelCase cases[] = {
      {"[]", "+0", {}},
      {"[2, 2, -1]", "+3", {2, 2, -1}},
      {"[0]", "+1", {0}},
  };
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(c.entries);
    Spawner* s = LoadSpawner(c.entries, 3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->childCountText->text, c.label);
    const auto& points = s->crowdFormation->GetChildPositions();
    ASSERT_EQ(s->SpawnedChildren().size(), c.skins.size());
    for (size_t i = 0; i < c.skins.size(); ++i) {
      Child* child = s->SpawnedChildren()[i];
      EXPECT_EQ(child->gameObject().name(), "Child_" + std::to_string(i));
      // Parented to its point at the origin; the point is not told it holds a child.
      EXPECT_EQ(child->transform().parent(), &points[i]->transform());
      EXPECT_NEAR(glm::length(child->transform().localPosition()), 0, 1e-5f);
      EXPECT_TRUE(points[i]->Empty());
      EXPECT_FALSE(child->inCrowdCollider->enabled());
      const int shown = ShownSkin(child);
      if (c.skins[i] >= 0)
        EXPECT_EQ(shown, c.skins[i]) << "child " << i;
      else
        EXPECT_GE(shown, 0) << "child " << i;
    }
    // Switched off by the crowd's contact, also with no child to give.
    s->CrowdHitSpawner();
    EXPECT_FALSE(s->spawnerCollider->gameObject().activeSelf());
    EXPECT_FALSE(s->childCountText->gameObject().activeSelf());
  }
}

// The crowd, with four points of which three are taken, runs into a spawner of three.
TEST_F(SpawnerTest, ChildrenBeyondTheCrowdsFreePointsStayBehind) {
  ASSERT_EQ(game().LoadSceneText(Scene(std::string(kCrowdObject) + "," + SpawnerObject("[-1, -1, -1]", 3))), "");
  Crowd* c = eng().FindObjectOfType<Crowd>();
  Spawner* s = eng().FindObjectOfType<Spawner>();
  ASSERT_NE(c, nullptr);
  ASSERT_NE(s, nullptr);
  c->Init(nullptr, nullptr);
  Step();
  ASSERT_EQ(c->ChildCount(), 3);
  const auto& points = s->crowdFormation->GetChildPositions();

  c->transform().SetPosition(Vector3(0, 0, 10));
  Step(2);
  EXPECT_EQ(c->ChildCount(), 4);
  EXPECT_FALSE(s->spawnerCollider->gameObject().activeSelf());
  // The first joins; the other two stay on the spawner's points.
  EXPECT_NE(s->SpawnedChildren()[0]->transform().parent(), &points[0]->transform());
  for (int i = 1; i < 3; ++i) {
    Child* left = s->SpawnedChildren()[i];
    EXPECT_EQ(left->transform().parent(), &points[i]->transform()) << "child " << i;
    EXPECT_EQ(left->_crowd, nullptr);
  }
}

struct RefusalCase {
  const char* what;
  std::string scene;
  const char* message;  // part of the refusal
};

TEST_F(SpawnerTest, LoaderRefusesSpawnersAndShelvesThatCannotWork) {
  const std::string shelf = R"({"name": "StoreShelf", "components": [{"type": "StoreShelf",
      "giftSpawnCount": 3, "giftsToSpawn": []}]})";
  const RefusalCase cases[] = {
      {"more children than points", Scene(SpawnerObject("[0, 1, 2, 0]", 3)),
       "component Spawner: childrenToSpawn: 4 children but the formation has only 3 points"},
      {"skin past the template's skins", Scene(SpawnerObject("[0, 3]", 3)),
       "component Spawner: childrenToSpawn: skin index 3 is out of range"},
      {"skin below -1", Scene(SpawnerObject("[-2]", 3)), "childrenToSpawn: skin index -2 is below -1"},
      {"shelf with gifts and no template", Scene(shelf),
       "component StoreShelf: giftsToSpawn: a shelf with giftSpawnCount 3 needs at least one gift template"},
      // Counts no level can use: 10 000 gifts a row took minutes a frame, 100 000 ran out
      // of memory, as did 5 000 decoys at a bomb.
      {"gifts a row past the limit",
       Scene(R"({"name": "Shelf", "components": [{"type": "StoreShelf", "giftSpawnCount": 10000}]})"),
       "object Shelf: component StoreShelf: giftSpawnCount: 10000 is outside 0 to 50, the most a level can use"},
      {"negative gifts a row", Scene(R"({"name": "Shelf", "components": [{"type": "StoreShelf", "giftSpawnCount": -1}]})"),
       "giftSpawnCount: -1 is outside 0 to 50"},
      {"decoys a bomb past the limit",
       Scene(R"({"name": "Bag", "components": [{"type": "SantaBag", "maxGiftSpawnCountOnHit": 5000}]})"),
       "object Bag: component SantaBag: maxGiftSpawnCountOnHit: 5000 is outside 0 to 51"},
      {"fewest decoys past the limit",
       Scene(R"({"name": "Bag", "components": [{"type": "SantaBag", "minGiftSpawnCountOnHit": 2147483647}]})"),
       "minGiftSpawnCountOnHit: 2147483647 is outside 0 to 50"},
      {"gifts dropped on a loss past the limit",
       Scene(R"({"name": "Santa", "components": [{"type": "Santa", "spawnGiftCountOnLose": 100000}]})"),
       "object Santa: component Santa: spawnGiftCountOnLose: 100000 is outside 0 to 50"},
      {"starting children past the limit",
       Scene(R"({"name": "Crowd", "components": [{"type": "Crowd", "startCountChild": 1000000000}]})"),
       "object Crowd: component Crowd: startCountChild: 1000000000 is outside 0 to 100"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string error = game().LoadSceneText(c.scene);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(eng().FindObjectOfType<Spawner>(), nullptr);
  }
  // The same designs within the limits load.
  const std::string fine[] = {Scene(SpawnerObject("[0, 1, 2]", 3)), Scene(SpawnerObject("[2, -1]", 2)),
                              Scene(R"({"name": "StoreShelf", "components": [{"type": "StoreShelf"}]})"),
                              Scene(R"({"name": "Full", "components": [{"type": "StoreShelf", "giftSpawnCount": 50,
                                  "spawnOnFirstFloor": false, "spawnOnSecondFloor": false}]})")};
  for (const std::string& f : fine) EXPECT_EQ(game().LoadSceneText(f), "");
}

}  // namespace
