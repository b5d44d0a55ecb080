// The bot's choice of lane and seat floor from what it sees of the road ahead.
#pragma once

#include <vector>

#include "players/RoadSight.h"

namespace app {

// The moves the crowd accepts at a plan: lateral ones only with Santa riding and
// through an open gate; right now, also the swipe cooldowns and the areas overlapped now.
struct Openings {
  bool lateral[2] = {};    // toward the left (0) and the right (1)
  bool up = false, down = false;
  bool lateralNow = false, verticalNow = false;  // the cooldowns have run out
  bool slideNow[2] = {};   // nothing overlapped now refuses that side
};

// A swipe: dx, dy in {-1, 0, 1}, both 0 for "stay"; and how many first moves (staying
// included) the plan weighed as ways through: open now, and not losing the last child
// on the road ahead. At least 1.
struct Move {
  float dx = 0, dy = 0;
  int options = 1;
};

class RoadPlanner {
 public:
  // The first move of the best way through the road ahead; a segment of the plan is
  // as long as a swipe's cooldown of `cooldownSeconds`.
  Move Plan(const CrowdView& v, const std::vector<Sighting>& sightings, const Openings& open,
            float cooldownSeconds);

  // Segments of the road ahead a plan looks at, at most.
  static constexpr int kMaxSegments = 24;

 private:
  // The road ahead cut into segments along z; in each the crowd holds one lane and
  // Santa one seat floor. Segment 0 is "now"; later ones are long enough for one swipe
  // per axis.
  struct Road {
    int count = 0;
    float z0[kMaxSegments] = {}, z1[kMaxSegments] = {};
    float value[kMaxSegments][3][2] = {};
    // A lane change at the start of segment k from lane l toward the left (0) or
    // right (1) that the road refuses there.
    bool blocked[kMaxSegments][3][2] = {};

    void Cut(const CrowdView& v, float cooldownSeconds);
    int At(float z) const;
    void AddOver(float za, float zb, int lane, int floor, float amount);
  };

  void Rate(const Sighting& s);
  void Pickable(const SightBox& b, float value);
  void Spawn(const Sighting& s);
  void CartSweep(const Sighting& cart, float& x0, float& x1) const;
  void Obstacle(const Sighting& s);
  void Area(const Sighting& s);
  Move Best(const Openings& open) const;
  // The best total at the last segment over plans whose segment 1 is (lane, floor), or
  // over every plan when lane is -1; where the best plan's segment 1 is, in `first`.
  float Forward(const Openings& open, int lane, int floor, int* first) const;

  const CrowdView* v_ = nullptr;
  Road road_;
  float santaX_[3][3][2] = {};  // [lane][volume]: x0, x1
  float santaY_[2][3][2] = {};  // [floor][volume]: y0, y1
};

}  // namespace app
