// `parade map`: the plan shows the lanes and every road object by its colour, where
// the level puts it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "checks/LevelMap.h"

#include "support/ContentFolder.h"

namespace {

using app::MapKind;

// One of each road object, apart from each other along the road.
const char* kRoad = R"(
  {"prefab": "Gate", "name": "Gate", "position": [-2, 0, 30], "components": [{"type": "Gate", "health": 2}]},
  {"prefab": "Baskets", "name": "Baskets", "position": [0, 0, 40], "components": [{"type": "Baskets", "health": 2}]},
  {"prefab": "Boxes", "name": "Boxes", "position": [2, 0, 50], "components": [{"type": "Boxes", "health": 2}]},
  {"prefab": "Bomb", "name": "BombLow", "position": [-2, 2.4, 60]},
  {"prefab": "Bomb", "name": "BombHigh", "position": [2, 4.0, 66]},
  {"prefab": "GiftRed", "name": "LaneGift", "position": [0, 2.4, 72]},
  {"prefab": "Cart", "name": "Cart", "position": [2, 0, 84], "components": [{"type": "Cart", "health": 2}]},
  {"prefab": "LaneDivider", "name": "Divider", "position": [-1, 0, 96]},
  {"prefab": "Spawner", "name": "Spawner", "position": [0, 0, 110], "components": [{"type": "Spawner", "childrenToSpawn": [0, 1]}]},
  {"prefab": "ShelfLeft", "name": "Shelf", "position": [-4, 0, 120]})";

struct Placed {
  MapKind kind;
  float x, z;
};

class LevelMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = content_folder::MakeContent({content_folder::LevelText(kRoad, 140, 6)});
    std::string err;
    ASSERT_TRUE(app::ReadLevelPlan(dir_, 1, plan_, err)) << err;
    img_ = app::DrawLevelMap(plan_);
  }
  void TearDown() override { content_folder::RemoveContent(dir_); }

  app::MapColour At(float x, float z, int dx = 0) {
    int px = 0, py = 0;
    EXPECT_TRUE(img_.PixelAt(x, z, px, py)) << x << ", " << z;
    return img_.ColourAt(px + dx, py);
  }

  std::string dir_;
  app::LevelPlan plan_;
  app::MapImage img_;
};

TEST_F(LevelMapTest, ShowsEachObjectKindAtItsPlace) {
  const Placed placed[] = {
      {MapKind::Gate, -2, 30},    {MapKind::Baskets, 0, 40}, {MapKind::Boxes, 2, 50},    {MapKind::BombLow, -2, 60},
      {MapKind::BombHigh, 2, 66}, {MapKind::Gift, 0, 72},    {MapKind::Cart, 2, 84},     {MapKind::Divider, -1, 96},
      {MapKind::Spawner, 0, 110}, {MapKind::Shelf, -4, 120},
  };
  for (const Placed& p : placed) {
    SCOPED_TRACE(static_cast<int>(p.kind));
    // The plan read the object where the level put it...
    const app::LevelPlan::Item* found = nullptr;
    for (const auto& it : plan_.items)
      if (it.kind == p.kind) found = &it;
    ASSERT_NE(found, nullptr);
    EXPECT_NEAR(0.5f * (found->x0 + found->x1), p.x, 0.3f);
    EXPECT_NEAR(0.5f * (found->z0 + found->z1), p.z, 0.6f);
  }
  // ...and drew it there in its colour. Bombs show their ring beside a black core; the
  // shelf its body beyond its gifts.
  EXPECT_EQ(At(-2, 30), app::ColourOf(MapKind::Gate));
  EXPECT_EQ(At(0, 40), app::ColourOf(MapKind::Baskets));
  EXPECT_EQ(At(2, 50), app::ColourOf(MapKind::Boxes));
  EXPECT_EQ(At(-2, 60, 5), app::ColourOf(MapKind::BombLow));
  EXPECT_EQ(At(2, 66, 5), app::ColourOf(MapKind::BombHigh));
  EXPECT_EQ(At(0, 72), app::ColourOf(MapKind::Gift));
  EXPECT_EQ(At(2, 84), app::ColourOf(MapKind::Cart));
  EXPECT_EQ(At(0, 84), app::ColourOf(MapKind::CartPath)) << "the cart's roll toward the mirror lane";
  EXPECT_EQ(At(-1, 96), app::ColourOf(MapKind::Divider));
  EXPECT_EQ(At(0, 110), app::ColourOf(MapKind::Spawner));
  EXPECT_EQ(At(-4, 121.7f), app::ColourOf(MapKind::Shelf));
  int shelfGifts = 0;
  for (const auto& it : plan_.items)
    if (it.kind == MapKind::ShelfGift) {
      ++shelfGifts;
      EXPECT_EQ(At(it.x0, it.z0), app::ColourOf(MapKind::ShelfGift));
    }
  EXPECT_EQ(shelfGifts, 8) << "both rows of the shelf";
  EXPECT_EQ(At(-2.5f, 139.5f), app::ColourOf(MapKind::Finish));
}

TEST_F(LevelMapTest, ShowsThreeLanesAndTheBotsPath) {
  // A stretch of road where nothing stands: the asphalt of the three lanes, the dashed
  // lines between them, the verges outside.
  for (float x : {-2.0f, 2.0f}) EXPECT_EQ(At(x, 21), app::ColourOf(MapKind::Road)) << x;
  for (float x : {-1.0f, 1.0f}) EXPECT_EQ(At(x, 20.5f), app::ColourOf(MapKind::LaneLine)) << x;
  EXPECT_EQ(At(1, 22.5f), app::ColourOf(MapKind::Road)) << "a gap in the dashes";
  for (float x : {-5.5f, 5.5f}) EXPECT_EQ(At(x, 21), app::ColourOf(MapKind::Verge)) << x;
  // The bot starts in the middle lane with Santa on the lower seat.
  EXPECT_EQ(At(0, 4), app::ColourOf(MapKind::PathLower));
  ASSERT_FALSE(plan_.path.empty());
  EXPECT_EQ(plan_.path.front().children, 6);
  EXPECT_EQ(plan_.outcome, "won");
  EXPECT_EQ(plan_.path.back().children, 8) << "the spawner's two joined";
}

TEST(LevelMap, RefusesASceneThatIsNoLevel) {
  const std::string dir = content_folder::MakeContent({content_folder::LevelText("")});
  app::LevelPlan plan;
  std::string err;
  EXPECT_FALSE(app::ReadLevelPlan(dir, 0, plan, err));
  EXPECT_NE(err.find("not a level"), std::string::npos) << err;
  EXPECT_FALSE(app::ReadLevelPlan(dir, 5, plan, err));
  content_folder::RemoveContent(dir);
}

}  // namespace
