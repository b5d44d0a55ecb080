// Lanes, seats and crowd sizes against the road's bombs, lane gifts and shelf rows.
#include "checks/RoadChecks.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "characters/Santa.h"
#include "crowd/ChildPoint.h"
#include "crowd/Crowd.h"
#include "crowd/CrowdFormation.h"
#include "crowd/CrowdMovement.h"
#include "level_objects/Bomb.h"
#include "level_objects/Gift.h"
#include "level_objects/StoreShelf.h"
#include "platform/core/Engine.h"
#include "platform/core/ObjectPath.h"
#include "platform/physics/Physics.h"

namespace app::road {

namespace {

using engine::Vector3;

using engine::PathOf;

// Indexed by floor, as `seatY` is. CheckReach keeps one of these texts in `needs`, and
// LowerSeatLimit compares it with entry 0, so the wording also serves as a key.
const char* const kSeatName[2] = {"lower seat", "upper seat"};

// Open intervals: volumes that only meet at a face do not touch.
bool Overlap1(float a0, float a1, float b0, float b1) { return a0 < b1 && b0 < a1; }

// A collider's world bounds, as the contacts see them; false without a collider.
bool WorldBox(const engine::Collider* c, Box& b) {
  if (!c) return false;
  const engine::Bounds w = engine::WorldBounds(*c);
  b.min = w.min;
  b.max = w.max;
  return true;
}

// A tie keeps the lower lane, because only a strictly smaller distance replaces `best`: with lanes
// at -2, 0 and 2, x = -1 gives lane 0 and x = 1 gives lane 1.
int NearestLane(const Geometry& g, float x) {
  int best = 0;
  for (int l = 1; l < 3; ++l)
    if (std::fabs(x - g.laneX[l]) < std::fabs(x - g.laneX[best])) best = l;
  return best;
}

// The middle of the whole extent, not the mean of the boxes: boxes over 0..1 and 3..6 give 3.
// ReadItems gives each item at least one box, so the start values never survive.
float CentreX(const Item& item) {
  float x0 = 1e9f, x1 = -1e9f;
  for (const Box& b : item.boxes) {
    x0 = std::min(x0, b.min.x);
    x1 = std::max(x1, b.max.x);
  }
  return 0.5f * (x0 + x1);
}

// The near edge of the item, where a crowd moving towards greater z meets it first; CheckReach
// looks up the crowd's size there.
float StartZ(const Item& item) {
  float z = 1e9f;
  for (const Box& b : item.boxes) z = std::min(z, b.min.z);
  return z;
}

// Over a lane (within half a lane of its centre) rather than beside the road.
bool OverLane(const Geometry& g, const Item& item) {
  // NearestLane gives a lane even to an item far off the road, so the distance has to be tested
  // too. With lanes at -2, 0 and 2 the limit is 1: a centre at 2.9 is over lane 2, one at 3.1 is
  // beside it.
  return std::fabs(CentreX(item) - g.laneX[item.lane]) < 0.5f * std::fabs(g.laneX[1] - g.laneX[0]);
}

// Empty for the upper seat, since SeatsFor grants that one to a crowd of any size from one child
// up.
std::string LowerSeatLimit(const Geometry& g, const std::string& seat) {
  if (seat != kSeatName[0]) return "";
  return ", which Santa rides only with " + std::to_string(g.perFloor) + " children or fewer";
}

const char* KindName(ItemKind k) {
  switch (k) {
    case ItemKind::Bomb: return "bomb";
    case ItemKind::LaneGift: return "gift";
    case ItemKind::ShelfRow: return "shelf row";
  }
  return "item";
}

}  // namespace

// Compares x and y only: z is left out, so the answer is whether lane and seat line up with the
// item wherever it stands along the road. A volume reaching from -0.5 to 0.5 covers 1.5 to 2.5 in
// a lane at 2, so a box starting at 2.4 sets bit 2 if the heights overlap as well, and one
// starting at 2.5 does not. `floor` indexes `seatY` and must be 0 or 1.
unsigned TouchLanes(const Geometry& g, const Item& item, int floor) {
  unsigned lanes = 0;
  const float y = g.seatY[floor];
  for (int l = 0; l < 3; ++l) {
    const float x = g.laneX[l];
    for (const Box& s : g.santaVolumes)
      for (const Box& b : item.boxes)
        if (Overlap1(x + s.min.x, x + s.max.x, b.min.x, b.max.x) && Overlap1(y + s.min.y, y + s.max.y, b.min.y, b.max.y))
          lanes |= 1u << l;
  }
  return lanes;
}

// With `perFloor` 10, a crowd of 10 gives 3 (both seats), 11 gives 2 (upper only) and 0 gives
// none.
unsigned SeatsFor(const Geometry& g, int children) {
  if (children < 1) return 0;
  // Above the first floor's points someone must stand on the second floor, and Santa
  // rides over the highest occupied floor.
  return (children <= g.perFloor ? 1u : 0u) | 2u;
}

bool ReadGeometry(engine::Engine& e, Geometry& g, std::string& error) {
  Crowd* crowd = e.FindObjectOfType<Crowd>();
  Santa* santa = e.FindObjectOfType<Santa>();
  CrowdFormation* formation = crowd ? crowd->Formation() : nullptr;
  if (!crowd || !santa || !formation || !formation->SecondFloor() || !formation->ThirdFloor()) {
    error = "the road checks need a crowd with its formation and Santa";
    return false;
  }
  // Santa sits on top of the children, so the seat over floor 0 is at the second floor's height
  // and the seat over floor 1 at the third's.
  g.seatY[0] = formation->SecondFloor()->position().y;
  g.seatY[1] = formation->ThirdFloor()->position().y;
  const float xDistance = crowd->GetCrowdMovement() ? crowd->GetCrowdMovement()->xDistance : 1.0f;
  for (int l = 0; l < 3; ++l) g.laneX[l] = static_cast<float>(l - 1) * xDistance;
  g.santaZOffset = crowd->santaZOffset;
  // The points are shared evenly between two floors; an odd one is dropped, so 21 points give 10.
  g.perFloor = static_cast<int>(crowd->ChildPoints().size()) / 2;
  // Every riding volume reaches items; the waiting one is off once Santa rides.
  const Vector3 origin = santa->transform().position();
  g.santaVolumes.clear();
  for (const engine::Collider* c : {santa->runOnCrowdCollider, santa->handLeftCollider, santa->handRightCollider}) {
    Box b;
    // A missing collider is skipped without an error. With none left, TouchLanes finds no contact
    // for any item.
    if (!WorldBox(c, b)) continue;
    // Taking Santa's present position out lets TouchLanes put the volumes in any lane and seat;
    // otherwise that position would be added twice.
    b.min -= origin;
    b.max -= origin;
    g.santaVolumes.push_back(b);
  }
  return true;
}

std::vector<Item> ReadItems(engine::Engine& e, const Geometry& g) {
  std::vector<Item> items;
  std::vector<Bomb*> bombs;
  e.FindObjectsOfType(bombs);
  for (const Bomb* bomb : bombs) {
    Item item;
    item.kind = ItemKind::Bomb;
    item.name = PathOf(bomb->gameObject());
    Box b;
    if (!bomb->collider || !bomb->collider->IsLive() || !WorldBox(bomb->collider, b)) continue;
    item.boxes.push_back(b);
    items.push_back(std::move(item));
  }
  std::vector<Gift*> gifts;
  e.FindObjectsOfType(gifts);
  // Holds indices into `items`, not pointers, because `items` keeps growing and may move its
  // elements.
  std::map<std::pair<const StoreShelf*, int>, size_t> rows;
  for (const Gift* gift : gifts) {
    Box b;
    if (!gift->collider || !gift->collider->IsLive() || !WorldBox(gift->collider, b)) continue;
    if (!gift->_shelf) {
      Item item;
      item.kind = ItemKind::LaneGift;
      item.name = PathOf(gift->gameObject());
      item.boxes.push_back(b);
      items.push_back(std::move(item));
      continue;
    }
    const auto key = std::make_pair(gift->_shelf, gift->_floor);
    auto it = rows.find(key);
    if (it == rows.end()) {
      Item item;
      item.kind = ItemKind::ShelfRow;
      item.name = PathOf(gift->_shelf->gameObject()) + " row " + std::to_string(gift->_floor + 1);
      // The size before the push is the index the new row is about to get, so this must come
      // before the push_back.
      it = rows.emplace(key, items.size()).first;
      items.push_back(std::move(item));
    }
    items[it->second].boxes.push_back(b);
  }
  // Lanes come last, since a shelf row's centre is known only when all its gifts have added their
  // boxes.
  for (Item& item : items) item.lane = NearestLane(g, CentreX(item));
  return items;
}

std::vector<Finding> CheckFairness(const Geometry& g, const std::vector<Item>& items) {
  std::vector<Finding> out;
  for (const Item& item : items) {
    if (item.kind == ItemKind::ShelfRow) {
      if (!TouchLanes(g, item, 0) && !TouchLanes(g, item, 1))
        out.push_back({false, item.name + ": a shelf row that no lane and seat reaches"});
      continue;
    }
    std::string others;
    unsigned any = 0;
    for (int f = 0; f < 2; ++f) {
      const unsigned lanes = TouchLanes(g, item, f);
      any |= lanes;
      for (int l = 0; l < 3; ++l) {
        if (l == item.lane || !(lanes & (1u << l))) continue;
        if (!others.empty()) others += ", ";
        others += "lane " + std::to_string(l) + " on the " + kSeatName[f];
      }
    }
    // Doubles as the refusal flag below: the same finding stops a level for a bomb and only warns
    // for a lane gift.
    const bool bomb = item.kind == ItemKind::Bomb;
    const std::string what = item.name + ": a " + KindName(item.kind) + " over lane " + std::to_string(item.lane);
    if (!others.empty()) out.push_back({bomb, what + " can be touched from " + others});
    else if (!any) out.push_back({bomb, what + " is touched from no lane and seat"});
  }
  return out;
}

void CrowdTrace::Record(float santaZ, int children) {
  // Only forward progress counts: the finale's glide and a lost crowd add nothing.
  if (!z_.empty() && santaZ <= z_.back()) return;
  // Both vectors grow together, so one index serves both, and `z_` stays strictly increasing,
  // which the binary search in ChildrenAt relies on.
  z_.push_back(santaZ);
  children_.push_back(children);
}

int CrowdTrace::ChildrenAt(float z) const {
  // With samples at 8.5, 9.2 and 10.1, z = 10 searches from 9.0 and takes the count at 9.2. An
  // item behind the first sample gets the first count.
  const auto it = std::lower_bound(z_.begin(), z_.end(), z - 1.0f);
  if (it == z_.end()) return -1;
  return children_[static_cast<size_t>(it - z_.begin())];
}

std::vector<Finding> CheckReach(const Geometry& g, const std::vector<Item>& items, const CrowdTrace& trace) {
  std::vector<Finding> out;
  for (const Item& item : items) {
    const int n = trace.ChildrenAt(StartZ(item));
    // Covers both -1 and an empty crowd, so from here on the upper seat is always among `seats`.
    if (n < 1) continue;  // the run never brought a crowd here
    const unsigned seats = SeatsFor(g, n);
    const std::string crowd = "a crowd of " + std::to_string(n);
    if (item.kind == ItemKind::Bomb) {
      // A bomb over a lane is dodged by the other seat; one in a shelf row by leaving
      // the row. Either way this crowd must be able to meet it at all.
      bool met = false, missed = false;
      std::string needs;
      for (int f = 0; f < 2; ++f) {
        const bool touches = TouchLanes(g, item, f) & (1u << item.lane);
        // Noted before the seat filter, so that a seat this crowd cannot take can still be named
        // in the message.
        if (touches) needs = kSeatName[f];
        if (!(seats & (1u << f))) continue;
        met = met || touches;
        missed = missed || !touches;
      }
      const std::string lane = "lane " + std::to_string(item.lane);
      // With `perFloor` 10 and 14 children only the upper seat is allowed: a bomb touching just
      // the lower seat is never met, and one over the lane touching the upper seat cannot be
      // dodged. With 6 children either bomb is both met and missed, so nothing is reported. If
      // neither seat touches it from its own lane, `needs` is empty and CheckFairness has the
      // finding.
      if (!met && !needs.empty())
        out.push_back({false, item.name + ": " + crowd + " never meets this bomb in " + lane + ": it needs the " + needs +
                                  LowerSeatLimit(g, needs)});
      else if (met && !missed && OverLane(g, item))
        out.push_back({false, item.name + ": " + crowd + " cannot dodge this bomb in " + lane +
                                  ": every seat it allows touches the bomb"});
      continue;
    }
    bool reached = false;
    std::string needs;
    for (int f = 0; f < 2; ++f) {
      // Any lane will do here, unlike for a bomb, which is judged from its own lane alone.
      if (!TouchLanes(g, item, f)) continue;
      if (seats & (1u << f)) reached = true;
      needs = kSeatName[f];
    }
    if (reached || needs.empty()) continue;  // untouchable items are the fairness check's
    out.push_back({false, item.name + ": " + crowd + " cannot reach this " + KindName(item.kind) + ": it needs the " +
                              needs + LowerSeatLimit(g, needs)});
  }
  return out;
}

}  // namespace app::road
