// The bot's decisions: pick the lane and the floor the road ahead asks for.
//
// The road ahead is cut into segments along z. For each segment and each (lane, seat
// floor) the bot rates what the crowd and Santa would meet there: gifts and bombs
// Santa's colliders would touch, children a spawner would add, children an obstacle
// (or a cart, where it will have rolled to) would knock out. A small dynamic program
// then finds the best way through, moving at most one lane and one floor per segment
// (a segment is as long as a swipe's cooldown), never across a side a road area
// blocks; the bot makes the first move of that plan with an ordinary swipe.
#include "players/RoadPlanner.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// Tuning of the rating, in "value" units.
constexpr float kFalloff = 30;          // distance at which an item counts half
constexpr float kGiftValue = 2;
constexpr float kBombValue = -2.5f;
constexpr float kChildValue = 7;        // a child gained or lost
constexpr float kLoseValue = -1000;     // an obstacle that would take the last child
constexpr float kLaneStepCost = 0.3f;
constexpr float kFloorStepCost = 0.2f;
constexpr float kLaterCost = 0.02f;     // per segment: of two equal plans, move sooner

bool Overlap1(float a0, float a1, float b0, float b1) { return a0 < b1 && b0 < a1; }

float Weight(const CrowdView& v, float z) { return 1.0f / (1.0f + std::max(0.0f, z - v.crowdZ) / kFalloff); }

float InOutSine(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return -(std::cos(3.14159265f * t) - 1.0f) * 0.5f;
}

// Would the crowd's children in lane `lane` (with a second floor when floor is 1)
// touch an obstacle volume spanning x0..x1 and the heights of `hit`?
bool ChildrenTouch(const CrowdView& v, int lane, int floor, float x0, float x1, const SightBox& hit) {
  const float x = v.LaneX(lane);
  if (!Overlap1(x - v.crowdHalfWidth, x + v.crowdHalfWidth, x0, x1)) return false;
  if (Overlap1(v.firstBand[0], v.firstBand[1], hit.min.y, hit.max.y)) return true;
  return floor == 1 && Overlap1(v.firstBand[0] + v.floorHeight, v.firstBand[1] + v.floorHeight, hit.min.y,
                                hit.max.y);
}

float ObstacleCost(const CrowdView& v, int health) {
  if (health >= v.children) return kLoseValue;
  return -kChildValue * static_cast<float>(std::max(1, health));
}

}  // namespace

void RoadPlanner::Road::Cut(const CrowdView& v, float cooldownSeconds) {
  const float step = std::max(2.5f, v.speed * (cooldownSeconds + 0.1f));
  z0[0] = v.crowdZ - 0.5f;
  z1[0] = v.crowdZ + 0.5f;
  count = 1;
  while (count < kMaxSegments && z1[count - 1] < v.crowdZ + kRoadHorizon) {
    z0[count] = z1[count - 1];
    z1[count] = z0[count] + step;
    ++count;
  }
}

// The segment holding z, or -1: where something met when the crowd's origin is at z
// (the pickup of a gift, a spawner) counts. Each segment starts where the last ended
// and ends above where it starts, so past the first start it is the first that ends
// above z.
int RoadPlanner::Road::At(float z) const {
  if (count == 0 || !(z >= z0[0] && z < z1[count - 1])) return -1;
  return static_cast<int>(std::upper_bound(z1, z1 + count, z) - z1);
}

// Something met while the crowd's origin runs from za to zb (an obstacle's length).
void RoadPlanner::Road::AddOver(float za, float zb, int lane, int floor, float amount) {
  for (int k = 0; k < count; ++k)
    if (Overlap1(za, zb, z0[k], z1[k])) value[k][lane][floor] += amount;
}

Move RoadPlanner::Plan(const CrowdView& v, const std::vector<Sighting>& sightings, const Openings& open,
                       float cooldownSeconds) {
  v_ = &v;
  road_ = Road();
  road_.Cut(v, cooldownSeconds);
  // Santa's volumes across every lane and up from every seat floor, the same sums for
  // every item.
  for (int i = 0; i < v.santaVolumeCount; ++i) {
    const Span& s = v.santaVolumes[i];
    for (int l = 0; l < 3; ++l) {
      const float x = v.LaneX(l);
      santaX_[l][i][0] = x + s.x0;
      santaX_[l][i][1] = x + s.x1;
    }
    for (int f = 0; f < 2; ++f) {
      const float y = v.seatY[f];
      santaY_[f][i][0] = y + s.y0;
      santaY_[f][i][1] = y + s.y1;
    }
  }
  for (const Sighting& s : sightings) Rate(s);
  const Move m = Best(open);
  v_ = nullptr;
  return m;
}

void RoadPlanner::Rate(const Sighting& s) {
  switch (s.kind) {
    case Sighting::Kind::kGift: Pickable(s.box, kGiftValue); break;
    case Sighting::Kind::kBomb: Pickable(s.box, kBombValue); break;
    case Sighting::Kind::kSpawner: Spawn(s); break;
    case Sighting::Kind::kObstacle:
    case Sighting::Kind::kCart: Obstacle(s); break;
    case Sighting::Kind::kArea: Area(s); break;
  }
}

void RoadPlanner::Pickable(const SightBox& b, float value) {
  const CrowdView& v = *v_;
  // Santa rides santaZOffset along the road from the crowd's origin.
  const float at = 0.5f * (b.min.z + b.max.z) - v.santaZOffset;
  const int k = road_.At(at);
  if (k < 0) return;
  const float w = Weight(v, at);
  // Santa, seated over lane l on floor f, touches the item where one of his volumes
  // overlaps it both across (which only the lane moves) and up (only the floor).
  // One bit a volume.
  unsigned across[3] = {}, up[2] = {};
  const int n = v.santaVolumeCount;
  for (int i = 0; i < n; ++i) {
    for (int l = 0; l < 3; ++l)
      across[l] |= static_cast<unsigned>(Overlap1(santaX_[l][i][0], santaX_[l][i][1], b.min.x, b.max.x)) << i;
    for (int f = 0; f < 2; ++f)
      up[f] |= static_cast<unsigned>(Overlap1(santaY_[f][i][0], santaY_[f][i][1], b.min.y, b.max.y)) << i;
  }
  for (int l = 0; l < 3; ++l)
    for (int f = 0; f < 2; ++f)
      if (across[l] & up[f]) road_.value[k][l][f] += value * w;
}

void RoadPlanner::Spawn(const Sighting& s) {
  const CrowdView& v = *v_;
  const SightBox& b = s.box;
  const int gain = std::min(s.spawns, std::max(0, v.freePoints));
  const float at = b.min.z - v.trigger.max.z;
  const int k = road_.At(at);
  if (k < 0) return;
  for (int l = 0; l < 3; ++l) {
    const float x = v.LaneX(l);
    if (Overlap1(x + v.trigger.min.x, x + v.trigger.max.x, b.min.x, b.max.x))
      for (int f = 0; f < 2; ++f) road_.value[k][l][f] += kChildValue * static_cast<float>(gain) * Weight(v, at);
  }
}

// The x range a cart's hit volume sweeps while the crowd passes it: it rolls from
// where it stood to the mirror x once the crowd's trigger meets the cart's own.
void RoadPlanner::CartSweep(const Sighting& cart, float& x0, float& x1) const {
  const CrowdView& v = *v_;
  const SightBox& hit = cart.box;
  const float half = 0.5f * (hit.max.x - hit.min.x);
  const float now = 0.5f * (hit.max.x + hit.min.x);
  const float start = cart.startX;
  const float rollTime = std::fabs(2.0f * start) / std::max(0.1f, cart.rollSpeed);
  const float front = v.trigger.max.z;
  const float tTrigger = cart.rolling ? 0.0f : (cart.triggerZ - v.crowdZ - front) / v.speed;
  const float tArrive = (hit.min.z - v.crowdZ - 1.0f) / v.speed;
  const float tLeave = (hit.max.z - v.crowdZ + 1.0f) / v.speed;
  x0 = 1e9f;
  x1 = -1e9f;
  for (int i = 0; i <= 6; ++i) {
    const float t = tArrive + (tLeave - tArrive) * static_cast<float>(i) / 6.0f;
    float x;
    if (cart.rolling) {
      // Rolling now: on toward the mirror x, at about the cart's speed.
      const float step = cart.rollSpeed * std::max(0.0f, t);
      x = now + std::clamp(-start - now, -step, step);
    } else {
      x = start - 2.0f * start * InOutSine(rollTime > 0 ? (t - tTrigger) / rollTime : 1.0f);
    }
    x0 = std::min(x0, x - half);
    x1 = std::max(x1, x + half);
  }
}

void RoadPlanner::Obstacle(const Sighting& s) {
  const CrowdView& v = *v_;
  const SightBox& hit = s.box;
  float x0 = hit.min.x, x1 = hit.max.x;
  if (s.kind == Sighting::Kind::kCart) CartSweep(s, x0, x1);
  const float w = std::max(0.5f, Weight(v, hit.min.z));
  // Children stand about half a unit ahead of and behind the crowd's origin.
  const float reach = 1.3f;
  for (int l = 0; l < 3; ++l)
    for (int f = 0; f < 2; ++f)
      if (ChildrenTouch(v, l, f, x0, x1, hit))
        road_.AddOver(hit.min.z - reach, hit.max.z + reach, l, f, ObstacleCost(v, s.health) * w);
}

// Road areas (dividers, shelves) refuse lane changes toward their side while the
// crowd's trigger overlaps them.
void RoadPlanner::Area(const Sighting& s) {
  const CrowdView& v = *v_;
  const SightBox& b = s.box;
  const float ax = s.areaX;
  for (int k = 1; k < road_.count; ++k) {
    const float z = road_.z0[k];
    if (!Overlap1(z + v.trigger.min.z, z + v.trigger.max.z, b.min.z, b.max.z)) continue;
    for (int l = 0; l < 3; ++l) {
      const float x = v.LaneX(l);
      if (!Overlap1(x + v.trigger.min.x, x + v.trigger.max.x, b.min.x, b.max.x)) continue;
      if (ax <= x) road_.blocked[k][l][0] = true;
      if (ax >= x) road_.blocked[k][l][1] = true;
    }
  }
}

// Best total over the segments for each (lane, floor), moving at most one lane and one
// floor at each segment start, walked back to its first step. With `lane` >= 0 only
// plans through (lane, floor) at segment 1 count.
float RoadPlanner::Forward(const Openings& open, int onlyLane, int onlyFloor, int* first) const {
  const CrowdView& v = *v_;
  const Road& road = road_;
  constexpr float kNone = -1e30f;
  float best[kMaxSegments][3][2];
  int from[kMaxSegments][3][2];
  for (int k = 0; k < road.count; ++k)
    for (int l = 0; l < 3; ++l)
      for (int f = 0; f < 2; ++f) {
        best[k][l][f] = kNone;
        from[k][l][f] = -1;
      }
  best[0][v.lane][v.floor] = road.value[0][v.lane][v.floor];
  for (int k = 1; k < road.count; ++k) {
    // This segment's step costs, by lane step and floor step, and the moves it allows.
    float cost[2][2];
    for (int dl = 0; dl < 2; ++dl)
      for (int df = 0; df < 2; ++df)
        cost[dl][df] = kLaneStepCost * static_cast<float>(dl) + kFloorStepCost * static_cast<float>(df) +
                       (dl || df ? kLaterCost * static_cast<float>(k) : 0.0f);
    bool laneOpen[3][2];
    for (int pl = 0; pl < 3; ++pl)
      for (int dir = 0; dir < 2; ++dir)
        laneOpen[pl][dir] =
            open.lateral[dir] && !road.blocked[k][pl][dir] && (k != 1 || (open.lateralNow && open.slideNow[dir]));
    const bool floorOpen[2] = {open.down && (k != 1 || open.verticalNow), open.up && (k != 1 || open.verticalNow)};
    for (int pl = 0; pl < 3; ++pl)
      for (int pf = 0; pf < 2; ++pf) {
        const float prev = best[k - 1][pl][pf];
        if (prev == kNone) continue;
        // floorOpen[1] is the way up (to floor 1 from 0), floorOpen[0] the way down.
        const bool floorMove = floorOpen[pf == 0];
        auto relax = [&](int l, int dl) {
          for (int f = 0; f < 2; ++f) {
            if (f != pf && !floorMove) continue;
            if (k == 1 && onlyLane >= 0 && (l != onlyLane || f != onlyFloor)) continue;
            const float total = prev - cost[dl][f != pf] + road.value[k][l][f];
            if (total > best[k][l][f]) {
              best[k][l][f] = total;
              from[k][l][f] = pl * 2 + pf;
            }
          }
        };
        if (pl > 0 && laneOpen[pl][0]) relax(pl - 1, 1);
        relax(pl, 0);
        if (pl < 2 && laneOpen[pl][1]) relax(pl + 1, 1);
      }
  }
  const int last = road.count - 1;
  int bl = v.lane, bf = v.floor;
  for (int l = 0; l < 3; ++l)
    for (int f = 0; f < 2; ++f)
      if (best[last][l][f] > best[last][bl][bf]) {
        bl = l;
        bf = f;
      }
  const float total = best[last][bl][bf];
  for (int k = last; k > 1; --k) {
    const int s = from[k][bl][bf];
    if (s < 0) break;
    bl = s / 2;
    bf = s % 2;
  }
  if (first) *first = bl * 2 + bf;
  return total;
}

Move RoadPlanner::Best(const Openings& open) const {
  const CrowdView& v = *v_;
  int first = 0;
  Forward(open, -1, 0, &first);
  const int bl = first / 2, bf = first % 2;
  Move m;
  if (bl != v.lane) m.dx = bl < v.lane ? -1.0f : 1.0f;
  if (bf != v.floor) m.dy = bf > v.floor ? 1.0f : -1.0f;
  // The ways through it weighed, for a move to be made: each first move that some plan
  // can take and that does not end in the loss of the crowd (a loss is rated at least half
  // of kLoseValue, far below anything else a plan gathers).
  if (m.dx == 0 && m.dy == 0) return m;
  m.options = 0;
  for (int l = std::max(0, v.lane - 1); l <= std::min(2, v.lane + 1); ++l)
    for (int f = 0; f < 2; ++f)
      if (Forward(open, l, f, nullptr) > 0.25f * kLoseValue) ++m.options;
  m.options = std::max(1, m.options);
  return m;
}

}  // namespace app
