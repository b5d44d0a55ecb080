// Two levels that share a stretch of road are named; a stretch that differs in one
// object, in its lane or strength or spacing, or that repeats within one level, is not.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "checks/RoadStretches.h"

namespace {

using app::road::Piece;

// A stretch of eight objects from z0: a gate row, shelves, a spawner and two bombs.
std::vector<Piece> Stretch(float z0) {
  return {{"Gate", -2, z0, 6, 0},      {"Gate", 2, z0, 99, 0},           {"Shelf", -4, z0 + 10, 4, 2},
          {"Shelf", -4, z0 + 13.2f, 4, 2}, {"Spawner", 0, z0 + 24, 3, 0}, {"Bomb", -2, z0 + 34, 0, 0},
          {"Bomb", 2, z0 + 34, 0, 0},  {"Boxes", 0, z0 + 44, 2, 0}};
}

std::vector<Piece> With(std::vector<Piece> road, const std::function<void(std::vector<Piece>&)>& change) {
  change(road);
  return road;
}

TEST(RoadStretches, TwoLevelsWithTheSameRunOfObjectsAreNamed) {
  struct Case {
    const char* what;
    std::vector<Piece> second;
    bool shared;
  } cases[] = {
      {"the same run further along", Stretch(120), true},
      {"one object in another lane", With(Stretch(120), [](auto& r) { r[4].x = 2; }), false},
      {"one gate weaker", With(Stretch(120), [](auto& r) { r[0].strength = 5; }), false},
      {"the bombs a unit later", With(Stretch(120), [](auto& r) { r[5].z += 1; r[6].z += 1; }), false},
      {"a shelf's other row", With(Stretch(120), [](auto& r) { r[2].side = 1; }), false},
      {"seven of the eight", With(Stretch(120), [](auto& r) { r.pop_back(); }), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto found = app::road::FindSharedStretches({Stretch(30), c.second}, 4);
    ASSERT_EQ(found.size(), c.shared ? 1u : 0u);
    if (!c.shared) continue;
    EXPECT_EQ(found[0].level, 5);
    EXPECT_EQ(found[0].other, 4);
    EXPECT_FLOAT_EQ(found[0].z, 120);
    EXPECT_FLOAT_EQ(found[0].otherZ, 30);
  }
}

TEST(RoadStretches, ARunRepeatedWithinOneLevelIsItsOwnAffair) {
  std::vector<Piece> road = Stretch(30), again = Stretch(130);
  road.insert(road.end(), again.begin(), again.end());
  EXPECT_TRUE(app::road::FindSharedStretches({road}).empty());
  // Three levels with it: each later one names the first that had it.
  const auto found = app::road::FindSharedStretches({Stretch(10), Stretch(50), Stretch(90)});
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].other, 1);
  EXPECT_EQ(found[1].other, 1);
  EXPECT_EQ(found[1].level, 3);
}

}  // namespace
