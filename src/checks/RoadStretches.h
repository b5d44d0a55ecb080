// Stretches of road that two levels share: each level should play its own road, so
// `parade validate` warns when a run of objects in one level stands again, object for
// object and spaced alike, in another.
#pragma once

#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace app::road {

// One object on the road as a player meets it: what it is, where, how strong.
struct Piece {
  std::string kind;  // "Gate", "Cart", "Boxes", "Baskets", "Spawner", "Bomb", "Shelf"
  float x = 0, z = 0;
  int strength = 0;  // health, children a spawner adds, gifts on a shelf; 0 for a bomb
  int side = 0;      // a shelf's rows: bit 0 the lower row, bit 1 the upper
};

// The strength of an obstacle that never breaks.
constexpr int kUnbreakableStrength = -1;

// How many objects in a row make a stretch worth naming.
constexpr int kStretchPieces = 8;

// The road objects of a started level, in the order the crowd meets them.
std::vector<Piece> ReadPieces(engine::Engine& e);

struct SharedStretch {
  int level = 0, other = 0;   // `level` repeats a stretch of `other` (other < level)
  float z = 0, otherZ = 0;    // where the stretch starts in each
};

// Every pair of levels (by index in `levels`, numbered from `firstLevel`) that share a
// stretch of kStretchPieces objects: the first such stretch of each pair.
std::vector<SharedStretch> FindSharedStretches(const std::vector<std::vector<Piece>>& levels, int firstLevel = 1);

}  // namespace app::road
