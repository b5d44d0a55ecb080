// The later levels: twenty-four in all, and beyond the first twelve the combinations
// that make them harder, each found in some level from 13 on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "crowd/CrowdMovement.h"
#include "level_objects/Baskets.h"
#include "level_objects/Bomb.h"
#include "level_objects/Boxes.h"
#include "level_objects/Cart.h"
#include "level_objects/Gate.h"
#include "level_objects/Spawner.h"
#include "level_objects/StoreShelf.h"
#include "support/SceneFixture.h"

namespace {

template <class T>
std::vector<T*> All(engine::Engine& e) {
  std::vector<T*> out;
  e.FindObjectsOfType(out);
  return out;
}

engine::Vector3 At(const engine::Component* c) { return c->transform().position(); }

bool Near(float a, float b, float d) { return std::fabs(a - b) <= d; }

// Lane 0, 1 or 2 of a world x, -1 off the lanes.
int LaneOf(float x) {
  for (int l = 0; l < 3; ++l)
    if (Near(x, (l - 1) * 2.0f, 0.3f)) return l;
  return -1;
}

// One thing a level may hold; the set from level 13 on must hold each of them.
struct Combination {
  const char* name;
  bool (*in)(engine::Engine& e);
};

// A cart in an outer lane with the middle lane blocked in front of it: a crowd in the
// lane it rolls to must cross both other lanes.
bool CartAcrossTwoLanes(engine::Engine& e) {
  std::vector<engine::Vector3> middle;
  for (auto* o : All<Baskets>(e)) middle.push_back(At(o));
  for (auto* o : All<Boxes>(e)) middle.push_back(At(o));
  for (auto* o : All<Gate>(e)) middle.push_back(At(o));
  for (Cart* c : All<Cart>(e)) {
    const engine::Vector3 p = At(c);
    if (LaneOf(p.x) == 1 || LaneOf(p.x) < 0) continue;
    for (const engine::Vector3& m : middle)
      if (LaneOf(m.x) == 1 && m.z < p.z && m.z > p.z - 14) return true;
  }
  return false;
}

// Gates on all three lanes at one place: only a crowd larger than one of them passes.
bool GateWall(engine::Engine& e) {
  const std::vector<Gate*> gates = All<Gate>(e);
  for (Gate* g : gates) {
    int lanes = 0;
    for (Gate* o : gates)
      if (Near(At(o).z, At(g).z, 0.5f) && LaneOf(At(o).x) >= 0) lanes |= 1 << LaneOf(At(o).x);
    if (lanes == 7) return true;
  }
  return false;
}

// Three spawners in one lane, then a shelf that stocks only its upper row on that side.
bool SpawnerChainToUpperRow(engine::Engine& e) {
  const std::vector<Spawner*> spawners = All<Spawner>(e);
  for (Spawner* s : spawners) {
    const engine::Vector3 p = At(s);
    int chain = 0;
    for (Spawner* o : spawners)
      if (Near(At(o).x, p.x, 0.3f) && At(o).z >= p.z && At(o).z <= p.z + 14) ++chain;
    if (chain < 3 || LaneOf(p.x) == 1) continue;
    for (StoreShelf* sh : All<StoreShelf>(e))
      if (At(sh).x * p.x > 0 && !sh->spawnOnFirstFloor && sh->spawnOnSecondFloor && At(sh).z > p.z &&
          At(sh).z < p.z + 30)
        return true;
  }
  return false;
}

// A long shelf stocking both rows with a bomb in each row: Santa changes floor on it.
bool BothRowsWithBombs(engine::Engine& e) {
  for (StoreShelf* sh : All<StoreShelf>(e)) {
    if (!sh->spawnOnFirstFloor || !sh->spawnOnSecondFloor) continue;
    bool low = false, high = false;
    for (Bomb* b : All<Bomb>(e)) {
      const engine::Vector3 p = At(b);
      if (!Near(p.x, At(sh).x, 0.3f) || !Near(p.z, At(sh).z, 6.5f)) continue;
      low = low || p.y < 3.6f;
      high = high || p.y > 3.6f;
    }
    if (low && high) return true;
  }
  return false;
}

// Bombs over all three lanes at one place and one seat height.
bool BombRow(engine::Engine& e, bool upper) {
  const std::vector<Bomb*> bombs = All<Bomb>(e);
  for (Bomb* b : bombs) {
    int lanes = 0;
    for (Bomb* o : bombs)
      if (Near(At(o).z, At(b).z, 0.5f) && (At(o).y > 3.0f) == upper && LaneOf(At(o).x) >= 0)
        lanes |= 1 << LaneOf(At(o).x);
    if (lanes == 7) return true;
  }
  return false;
}
bool BombRowToClimbOver(engine::Engine& e) { return BombRow(e, false); }
bool BombRowToDuckUnder(engine::Engine& e) { return BombRow(e, true); }

float Speed(engine::Engine& e) {
  CrowdMovement* m = e.FindObjectOfType<CrowdMovement>();
  return m ? m->moveSpeed : 0;
}

TEST(LaterLevels, TwentyFourLevelsWithTheNewCombinationsOnFasterRoads) {
  engine::Content content;
  std::string err;
  ASSERT_TRUE(content.Open(ContentDir(), err)) << err;
  const int levels = content.sceneCount() - 1;
  ASSERT_EQ(levels, 24);
  const Combination combinations[] = {
      {"a cart rolling across two lanes", CartAcrossTwoLanes},
      {"a wall of gates that needs a crowd of a size", GateWall},
      {"a spawner chain that feeds the upper row", SpawnerChainToUpperRow},
      {"a shelf stocking both rows, a bomb in each", BothRowsWithBombs},
      {"a bomb row to climb over", BombRowToClimbOver},
      {"a bomb row to duck under", BombRowToDuckUnder},
  };
  std::vector<bool> found(std::size(combinations), false);
  float firstTwelve = 0, lastTwelve = 0;
  for (int i = 1; i <= levels; ++i) {
    SCOPED_TRACE("level " + std::to_string(i));
    TestGame g;
    ASSERT_EQ(g.LoadContentScene(i), "");
    if (i <= 12) {
      firstTwelve = std::max(firstTwelve, Speed(g.eng()));
      continue;
    }
    lastTwelve = std::max(lastTwelve, Speed(g.eng()));
    for (size_t k = 0; k < found.size(); ++k) found[k] = found[k] || combinations[k].in(g.eng());
  }
  for (size_t k = 0; k < found.size(); ++k) EXPECT_TRUE(found[k]) << combinations[k].name;
  EXPECT_GE(lastTwelve, firstTwelve + 2) << "faster roads";
}

}  // namespace
