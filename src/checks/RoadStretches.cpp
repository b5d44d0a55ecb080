// Finds the stretches of road that two levels share, by the shape of each run of
// objects: kinds, lanes, strengths and spacing, wherever along the road it stands.
#include "checks/RoadStretches.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "level_objects/Baskets.h"
#include "level_objects/Bomb.h"
#include "level_objects/Boxes.h"
#include "level_objects/Cart.h"
#include "level_objects/Gate.h"
#include "level_objects/Spawner.h"
#include "level_objects/StoreShelf.h"
#include "platform/core/Engine.h"

namespace app::road {

namespace {

template <class T, class F>
void Gather(engine::Engine& e, const char* kind, std::vector<Piece>& out, F strength) {
  std::vector<T*> all;
  e.FindObjectsOfType(all);
  for (T* c : all) {
    const engine::Vector3 p = c->transform().position();
    Piece piece{kind, p.x, p.z, 0, 0};
    strength(*c, piece);
    out.push_back(piece);
  }
}

// Positions to a tenth of a unit: content is placed on such steps, and a float's
// last bits must not hide a copy.
long Tenths(float v) { return std::lround(v * 10.0f); }

using Key = std::vector<std::tuple<std::string, long, long, int, int>>;

// A run's shape: each piece's kind, lane, strength and distance from the run's first.
Key Shape(const std::vector<Piece>& road, size_t from) {
  Key k;
  for (size_t i = from; i < from + kStretchPieces; ++i) {
    const Piece& p = road[i];
    k.emplace_back(p.kind, Tenths(p.x), Tenths(p.z - road[from].z), p.strength, p.side);
  }
  return k;
}

}  // namespace

std::vector<Piece> ReadPieces(engine::Engine& e) {
  std::vector<Piece> road;
  // An unbreakable obstacle's strength is its look, whatever its health says.
  const auto strength = [](auto& o, Piece& p) { p.strength = o.unbreakable ? kUnbreakableStrength : o.health; };
  Gather<Gate>(e, "Gate", road, strength);
  Gather<Cart>(e, "Cart", road, strength);
  Gather<Boxes>(e, "Boxes", road, strength);
  Gather<Baskets>(e, "Baskets", road, strength);
  Gather<Spawner>(e, "Spawner", road,
                  [](Spawner& s, Piece& p) { p.strength = static_cast<int>(s.childrenToSpawn.size()); });
  Gather<Bomb>(e, "Bomb", road, [](Bomb&, Piece&) {});
  Gather<StoreShelf>(e, "Shelf", road, [](StoreShelf& s, Piece& p) {
    p.strength = s.giftSpawnCount;
    p.side = (s.spawnOnFirstFloor ? 1 : 0) | (s.spawnOnSecondFloor ? 2 : 0);
  });
  std::sort(road.begin(), road.end(), [](const Piece& a, const Piece& b) {
    return std::tie(a.z, a.x, a.kind) < std::tie(b.z, b.x, b.kind);
  });
  return road;
}

std::vector<SharedStretch> FindSharedStretches(const std::vector<std::vector<Piece>>& levels, int firstLevel) {
  // The first place each shape stands, by level; a later level meeting it again names
  // the earliest level that had it.
  std::map<Key, std::pair<int, float>> seen;
  std::map<std::pair<int, int>, SharedStretch> pairs;
  for (size_t l = 0; l < levels.size(); ++l) {
    const std::vector<Piece>& road = levels[l];
    const int level = firstLevel + static_cast<int>(l);
    for (size_t i = 0; i + kStretchPieces <= road.size(); ++i) {
      auto [it, fresh] = seen.try_emplace(Shape(road, i), level, road[i].z);
      if (fresh || it->second.first == level) continue;
      pairs.try_emplace({it->second.first, level}, SharedStretch{level, it->second.first, road[i].z, it->second.second});
    }
  }
  std::vector<SharedStretch> out;
  for (const auto& [key, s] : pairs) out.push_back(s);
  std::sort(out.begin(), out.end(), [](const SharedStretch& a, const SharedStretch& b) {
    return std::tie(a.level, a.other) < std::tie(b.level, b.other);
  });
  return out;
}

}  // namespace app::road
