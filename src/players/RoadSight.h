// What the bot sees of a level: the crowd and Santa as they stand now, and the road
// objects it watches, each with the world bounds of the volume that matters.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <vector>

#include "platform/core/Math.h"
#include "players/SightRecord.h"

class Baskets;
class Bomb;
class Boxes;
class Cart;
class Crowd;
class Gate;
class Gift;
class Spawner;

namespace engine {
class Collider;
class Engine;
class Transform;
}  // namespace engine

namespace app {

// World units ahead of the crowd that a plan rates; the bot watches 16 more either way.
constexpr float kRoadHorizon = 42;

// A world box; not valid where there was nothing to measure.
struct SightBox {
  engine::Vector3 min{0}, max{0};
  bool valid = false;
};

// A world box across (x) and up (y) only.
struct Span {
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  bool valid = false;
};

// The crowd and Santa as the bot sees them at a plan.
struct CrowdView {
  float crowdZ = 0, speed = 1, xDistance = 1, santaZOffset = -0.5f;
  int lane = 1, floor = 0, children = 0, freePoints = 0;
  float seatY[2] = {1.55f, 3.1f};
  float crowdHalfWidth = 0.9f;        // children's reach across the lane
  float firstBand[2] = {0.1f, 1.3f};  // children's obstacle volumes, first floor (y)
  float floorHeight = 1.55f;
  SightBox trigger;                   // the crowd's own trigger, relative to its origin
  Span santaVolumes[3];               // across and up from Santa's origin on his seat
  int santaVolumeCount = 0;

  float LaneX(int l) const { return (l - 1) * xDistance; }
};

// A watched road object within reach of a plan.
struct Sighting {
  enum class Kind : uint8_t { kGift, kBomb, kSpawner, kObstacle, kCart, kArea };
  Kind kind = Kind::kGift;
  SightBox box;        // world bounds of its volume
  // What the player reads off it. An obstacle or a cart: the hits its label shows
  // (StrengthLabel::kShowsUnbreakable for the unbreakable look); a spawner: its "+n".
  int health = 0;
  int spawns = 0;
  float areaX = 0;     // an area: the x it refuses lane changes toward
  // A cart: rolling now, or where it stood before it rolled (it rolls to the mirror x),
  // how fast it rolls and the nearest z of its volumes, the triggers' and the hit one's.
  bool rolling = false;
  float startX = 0, rollSpeed = 0, triggerZ = 0;
};

class RoadSight {
 public:
  // The perfect bot sees the whole road; a limited view (world units ahead of the
  // crowd) hides every object whose near end lies beyond it.
  explicit RoadSight(float viewDistance = std::numeric_limits<float>::infinity()) : viewDistance_(viewDistance) {}

  // Forgets the objects of the scene that is gone.
  void Reset();
  // The crowd and Santa now, read afresh through their pose chains.
  CrowdView Look(engine::Engine& e, const Crowd& crowd, SightRecord* record = nullptr) const;
  // Gathers the road objects again once the last gathering is half a second old:
  // shelves stock their gifts as the level starts and bombs burst decoys later.
  void Watch(engine::Engine& e, long frame);
  // The watched objects a plan rates now, in the order they were gathered, each read
  // afresh. Notes where each cart stood before it rolled.
  const std::vector<Sighting>& Sightings(const CrowdView& v, SightRecord* record = nullptr);

 private:
  // What a watched object is, for reading its own values.
  enum class Source : uint8_t { kGift, kBomb, kSpawner, kBaskets, kBoxes, kGate, kCart, kArea };
  // A road object the bot watches, gathered every so often rather than every plan.
  // Nothing is destroyed during a level; a scene load empties the list.
  struct Watched {
    const engine::Collider* collider = nullptr;  // the volume that matters
    const void* owner = nullptr;                 // the component behind it
    Source source = Source::kGift;
    float z = 0;                                 // world z when gathered
  };
  template <class T>
  void WatchAll(engine::Engine& e, Source source, engine::Collider* T::*field);
  void Read(const Watched& w, const CrowdView& v, SightRecord* record);

  float viewDistance_;
  std::vector<Watched> watched_;
  long gatheredAt_ = -100000;
  // Where each cart stood before it rolled.
  std::map<const Cart*, float> cartStartX_;
  std::vector<Sighting> sightings_;
};

}  // namespace app
