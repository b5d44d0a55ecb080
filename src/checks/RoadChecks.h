// The road checks of `parade validate`, one function per check, each on a started
// level: which lanes and seats can touch every bomb and lane gift (a bomb only from its
// own lane), and whether the crowd the bot brings to each shelf row and bomb can still
// reach it or dodge it.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace engine {
class Engine;
}

namespace app::road {

struct Box {
  engine::Vector3 min{0}, max{0};
};

// Santa's riding volumes and the places his seat can take, as a started level has them.
struct Geometry {
  std::vector<Box> santaVolumes;  // relative to Santa's origin on his seat
  float seatY[2] = {0, 0};        // world y of the seat over floor 0 and over floor 1
  float laneX[3] = {0, 0, 0};
  float santaZOffset = 0;         // Santa's seat along the road from the crowd's origin
  int perFloor = 0;               // children the first floor holds
};

enum class ItemKind { Bomb, LaneGift, ShelfRow };

// Something Santa's volumes can touch: a bomb, a gift on the road, or one shelf row.
struct Item {
  ItemKind kind = ItemKind::Bomb;
  std::string name;        // object path; a shelf row adds " row 1" or " row 2"
  std::vector<Box> boxes;  // world bounds of its pickup volumes
  int lane = 1;            // its own lane: the one whose centre is nearest
};

// The lanes (bit i for lane i) from which Santa, seated on `floor`, touches the item.
unsigned TouchLanes(const Geometry& g, const Item& item, int floor);

// Which seats a crowd of `children` can give Santa: bit 0 the lower seat (only while
// the first floor holds everyone), bit 1 the upper seat.
unsigned SeatsFor(const Geometry& g, int children);

// False (with `error`) when the level has no crowd, formation or Santa to read.
bool ReadGeometry(engine::Engine& e, Geometry& g, std::string& error);
// Bombs, gifts standing on the road and the stocked shelf rows, once the level started.
std::vector<Item> ReadItems(engine::Engine& e, const Geometry& g);

struct Finding {
  bool refusal = false;
  std::string text;
};

// A bomb that Santa can touch from a lane other than its own is refused; so is one no
// lane and seat touches. A lane gift reachable from another lane is a warning.
std::vector<Finding> CheckFairness(const Geometry& g, const std::vector<Item>& items);

// The crowd along the road: children by Santa's z, as one run of the level had them.
class CrowdTrace {
 public:
  void Record(float santaZ, int children);
  // Children when Santa first came within a unit of z; -1 if he never got there.
  int ChildrenAt(float z) const;

 private:
  std::vector<float> z_;
  std::vector<int> children_;
};

// A shelf row or lane gift that no seat the crowd allows can reach, and a bomb that the
// crowd cannot dodge in its own lane (no allowed seat misses it), are warnings.
std::vector<Finding> CheckReach(const Geometry& g, const std::vector<Item>& items, const CrowdTrace& trace);

}  // namespace app::road
