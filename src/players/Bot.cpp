// The bot's decisions: pick the lane and the floor the road ahead asks for.
//
// The road ahead is cut into segments along z. For each segment and each (lane, seat
// floor) the bot rates what the crowd and Santa would meet there: gifts and bombs
// Santa's colliders would touch, children a spawner would add, children an obstacle
// (or a cart, where it will have rolled to) would knock out. A small dynamic program
// then finds the best way through, moving at most one lane and one floor per segment
// (a segment is as long as a swipe's cooldown), never across a side a road area
// blocks; the bot makes the first move of that plan with an ordinary swipe.
#include "players/Bot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <typeinfo>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "host/InputPlayer.h"
#include "characters/Child.h"
#include "characters/Santa.h"
#include "crowd/ChildPoint.h"
#include "crowd/Crowd.h"
#include "crowd/CrowdFormation.h"
#include "crowd/CrowdMovement.h"
#include "level_objects/Baskets.h"
#include "level_objects/Bomb.h"
#include "level_objects/Boxes.h"
#include "level_objects/Cart.h"
#include "level_objects/Gate.h"
#include "level_objects/Gift.h"
#include "level_objects/RoadObstacle.h"
#include "level_objects/StoreShelf.h"
#include "level_objects/Spawner.h"
#include "platform/physics/Physics.h"
#include "ui/Tutorial.h"

namespace app {

namespace {

using engine::Vector3;

// Tuning of the rating, in "value" units.
constexpr float kHorizon = 42;          // world units ahead that count
constexpr float kFalloff = 30;          // distance at which an item counts half
constexpr float kGiftValue = 2;
constexpr float kBombValue = -2.5f;
constexpr float kChildValue = 7;        // a child gained or lost
constexpr float kLoseValue = -1000;     // an obstacle that would take the last child
constexpr float kLaneStepCost = 0.3f;
constexpr float kFloorStepCost = 0.2f;
constexpr float kLaterCost = 0.02f;     // per segment: of two equal plans, move sooner
constexpr int kCooldownMarginFrames = 4;
constexpr int kMaxSegments = 24;
constexpr long kPlanEveryFrames = 3;

struct Box {
  Vector3 min{0}, max{0};
  bool valid = false;
};

bool Overlap1(float a0, float a1, float b0, float b1) { return a0 < b1 && b0 < a1; }

// Bit-for-bit equality (so -0 differs from 0, as it may in what is derived from it).
template <class V>
bool SameBits(const V& a, const V& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// A transform's world position, as Transform::position gives it.
Vector3 WorldPosition(const engine::Transform& t) {
  if (!t.parent()) return t.localPosition();
  return Vector3(t.parent()->LocalToWorld() * glm::vec4(t.localPosition(), 1.0f));
}

// A collider's shape, for its half extents: a box, a sphere, or neither.
enum class Shape : uint8_t { kNone, kBox, kSphere };

Shape ShapeOf(const engine::Collider* c) {
  const std::type_info& type = typeid(*c);
  if (type == typeid(engine::BoxCollider)) return Shape::kBox;
  if (type == typeid(engine::SphereCollider)) return Shape::kSphere;
  if (dynamic_cast<const engine::BoxCollider*>(c)) return Shape::kBox;
  if (dynamic_cast<const engine::SphereCollider*>(c)) return Shape::kSphere;
  return Shape::kNone;
}

// A collider's half extents: a box's half size, a sphere's radius on every axis.
Vector3 HalfExtents(const engine::Collider* c, Shape shape) {
  if (shape == Shape::kBox) return static_cast<const engine::BoxCollider*>(c)->size * 0.5f;
  if (shape == Shape::kSphere) return Vector3(static_cast<const engine::SphereCollider*>(c)->radius);
  return Vector3(0);
}
Vector3 HalfExtents(const engine::Collider* c) { return HalfExtents(c, ShapeOf(c)); }

// The bounds of a box centred at `center` with half extents `half`, through m.
Box BoxThrough(const engine::Matrix4& m, Vector3 center, Vector3 half) {
  // Each corner as m * (x, y, z, 1) = (m0 x + m1 y) + (m2 z + m3): the eight share
  // their per-axis products and partial sums.
  const glm::vec4 xs[2] = {m[0] * (center.x + -half.x), m[0] * (center.x + half.x)};
  const glm::vec4 ys[2] = {m[1] * (center.y + -half.y), m[1] * (center.y + half.y)};
  const glm::vec4 zs[2] = {m[2] * (center.z + -half.z) + m[3], m[2] * (center.z + half.z) + m[3]};
  const glm::vec4 xy[4] = {xs[0] + ys[0], xs[1] + ys[0], xs[0] + ys[1], xs[1] + ys[1]};
  Box b;
  b.min = Vector3(1e9f);
  b.max = Vector3(-1e9f);
  for (int i = 0; i < 8; ++i) {
    const Vector3 w = Vector3(xy[i & 3] + zs[i >> 2]);
    b.min = glm::min(b.min, w);
    b.max = glm::max(b.max, w);
  }
  b.valid = true;
  return b;
}

// The last bounds of a few colliders, kept while neither their pose chain nor their
// own values changed: most colliders the bot watches stand still.
struct BoxMemo {
  const engine::Collider* collider = nullptr;
  uint64_t generation = 0;
  Vector3 center{0}, half{0};
  Box box;
};

// World-space bounds of a collider (box or sphere), through its object's full pose.
Box WorldBox(const engine::Collider* c) {
  if (!c) return Box();
  const Vector3 half = HalfExtents(c);
  static BoxMemo memo[1024];
  BoxMemo& m0 = memo[(reinterpret_cast<uintptr_t>(c) >> 4) & 1023];
  if (m0.collider == c && m0.center == c->center && m0.half == half && c->transform().ChainUnchangedSince(m0.generation))
    return m0.box;
  m0.collider = c;
  m0.generation = engine::Transform::poseGeneration();
  m0.center = c->center;
  m0.half = half;
  m0.box = BoxThrough(c->transform().LocalToWorld(), c->center, half);
  return m0.box;
}

// WorldBox worked out afresh through the object's full pose chain, corner by corner:
// what every kept bound above must equal bit for bit.
Box FreshBox(const engine::Collider* c) {
  Box b;
  if (!c) return b;
  const Vector3 half = HalfExtents(c);
  const engine::Matrix4 m = c->transform().LocalToWorld();
  b.min = Vector3(1e9f);
  b.max = Vector3(-1e9f);
  for (int i = 0; i < 8; ++i) {
    const Vector3 corner(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
    const Vector3 w = Vector3(m * glm::vec4(c->center + corner, 1.0f));
    b.min = glm::min(b.min, w);
    b.max = glm::max(b.max, w);
  }
  b.valid = true;
  return b;
}

// A world box across (x) and up (y) only.
struct Span {
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  bool valid = false;
};

Span AcrossUp(const Box& b) { return {b.min.x, b.max.x, b.min.y, b.max.y, b.valid}; }

// What the bot reads from the poses under the crowd across (x) and up (y): the bounds
// and heights of its children, Santa's volumes around him and the seat floors' heights.
// The crowd runs on every frame, but the x and y rows of a world matrix R * P take only
// the x and y rows of R (the root's local matrix) besides P (the product below it), so
// each read stays exact while the root's x and y rows and every transform it came
// through below the root keep their local values. One walk over those transforms each
// plan finds the reads that changed; only those are worked out again.
class CrowdShape {
 public:
  struct ChildRead {
    const Child* child = nullptr;
    const engine::Collider* collider = nullptr;
    Vector3 center{0}, half{0};
    Span span;       // the in-crowd collider's world bounds
    float base = 0;  // the child's world height
    int boxRead = -1, heightRead = -1;
  };
  std::vector<ChildRead> children;
  Span santaVolumes[3];  // across and up from Santa's origin
  int santaVolumeCount = 0;
  float seatY[2] = {};
  bool seatKnown[2] = {};

  void Update(const Crowd& crowd, const Santa* santa) {
    if (!Refresh(crowd, santa)) Rebuild(crowd, santa);
    Derive();
  }
  // The same reads worked out afresh through every pose chain, keeping nothing.
  void ReadFresh(const Crowd& crowd, const Santa* santa) {
    Enumerate(crowd, santa);
    for (Read& r : reads_) r.Work(FreshBox, [](const engine::Transform& t) { return t.position(); });
    cacheable_ = false;
    Derive();
  }

 private:
  // One value read off the scene: a collider's bounds, or a transform's position.
  struct Read {
    const engine::Transform* t = nullptr;
    const engine::Collider* collider = nullptr;  // null for a position
    Span value;                                  // a position in x0 and y0
    int firstSnap = 0, levels = 0;               // its walk toward the root
    const engine::Transform* stop = nullptr;     // where the walk ended
    int stopSnap = -1;                           // the snap it ended at, if any

    template <class BoxOf, class PositionOf>
    void Work(BoxOf box, PositionOf position) {
      if (collider) {
        value = AcrossUp(box(collider));
      } else {
        const Vector3 p = position(*t);
        value = {p.x, 0, p.y, 0, true};
      }
    }
  };
  struct Snap {
    const engine::Transform* t = nullptr;
    Vector3 position{0}, scale{0};
    engine::Quaternion rotation{1, 0, 0, 0};
    bool stale = false;  // this transform or one above it changed this plan
    bool Same(const engine::Transform& now) const {
      return SameBits(now.localPosition(), position) && SameBits(now.localRotation(), rotation) &&
             SameBits(now.localScale(), scale);
    }
    void Take(const engine::Transform& now) {
      position = now.localPosition();
      rotation = now.localRotation();
      scale = now.localScale();
    }
  };

  static const engine::Transform* RootOf(const engine::Transform& t) {
    const engine::Transform* r = &t;
    while (r->parent()) r = r->parent();
    return r;
  }
  void Rows(float out[8]) const {
    const engine::Matrix4 r = root_->LocalMatrix();
    for (int j = 0; j < 4; ++j) {
      out[j] = r[j].x;
      out[4 + j] = r[j].y;
    }
  }
  static const engine::Transform* Floor(const Crowd& crowd, int i) {
    const CrowdFormation* f = crowd.Formation();
    if (!f) return nullptr;
    return i == 0 ? f->SecondFloor() : f->ThirdFloor();
  }
  static const engine::Collider* SantaCollider(const Santa& s, int i) {
    return i == 0 ? s.runOnCrowdCollider : i == 1 ? s.handLeftCollider : s.handRightCollider;
  }
  int AddRead(const engine::Transform& t, const engine::Collider* collider) {
    Read r;
    r.t = &t;
    r.collider = collider;
    reads_.push_back(r);
    return static_cast<int>(reads_.size()) - 1;
  }

  // The inputs and the reads they ask for: each child's collider and the child, Santa's
  // colliders and Santa, the seat floors.
  void Enumerate(const Crowd& crowd, const Santa* santa) {
    crowd_ = &crowd;
    santa_ = santa;
    root_ = RootOf(crowd.transform());
    reads_.clear();
    children.clear();
    for (const Child* c : crowd.Childs()) {
      if (!c) continue;
      ChildRead r;
      r.child = c;
      r.collider = c->inCrowdCollider;
      if (r.collider) {
        r.center = r.collider->center;
        r.half = HalfExtents(r.collider);
        r.boxRead = AddRead(r.collider->transform(), r.collider);
        r.heightRead = AddRead(c->transform(), nullptr);
      }
      children.push_back(r);
    }
    santaRead_ = -1;
    for (int i = 0; i < 3; ++i) {
      const engine::Collider* c = santa ? SantaCollider(*santa, i) : nullptr;
      santaColliders_[i] = c;
      santaCenter_[i] = c ? c->center : Vector3(0);
      santaHalf_[i] = c ? HalfExtents(c) : Vector3(0);
      santaBoxRead_[i] = c ? AddRead(c->transform(), c) : -1;
      if (c && santaRead_ < 0) santaRead_ = AddRead(santa->transform(), nullptr);
    }
    for (int i = 0; i < 2; ++i) {
      floors_[i] = Floor(crowd, i);
      floorRead_[i] = floors_[i] ? AddRead(*floors_[i], nullptr) : -1;
    }
  }

  // Whether the crowd, Santa and everything read are the ones enumerated last.
  bool SameInputs(const Crowd& crowd, const Santa* santa) const {
    if (&crowd != crowd_ || santa != santa_ || RootOf(crowd.transform()) != root_) return false;
    size_t k = 0;
    for (const Child* c : crowd.Childs()) {
      if (!c) continue;
      if (k == children.size()) return false;
      const ChildRead& r = children[k++];
      if (r.child != c || r.collider != c->inCrowdCollider) return false;
      if (r.collider && (!SameBits(r.center, r.collider->center) || !SameBits(r.half, HalfExtents(r.collider))))
        return false;
    }
    if (k != children.size()) return false;
    for (int i = 0; i < 3; ++i) {
      const engine::Collider* c = santa ? SantaCollider(*santa, i) : nullptr;
      if (c != santaColliders_[i]) return false;
      if (c && (!SameBits(santaCenter_[i], c->center) || !SameBits(santaHalf_[i], HalfExtents(c)))) return false;
    }
    for (int i = 0; i < 2; ++i)
      if (Floor(crowd, i) != floors_[i]) return false;
    return true;
  }

  // The snap of a transform walked before in this rebuild, or -1 (noting it as `snap`).
  int Seen(const engine::Transform* t, int snap) {
    size_t i = (reinterpret_cast<uintptr_t>(t) >> 4) * 0x9E3779B97F4A7C15ull >> 57;
    for (;; i = (i + 1) % kSeen) {
      if (seen_[i].t == t) return seen_[i].snap;
      if (!seen_[i].t) break;
    }
    if (++seenCount_ == kSeen) {
      // Full: forget the set; a transform walked twice is only checked twice.
      std::fill(std::begin(seen_), std::end(seen_), Seen_{});
      seenCount_ = 1;
      i = (reinterpret_cast<uintptr_t>(t) >> 4) * 0x9E3779B97F4A7C15ull >> 57;
    }
    seen_[i] = {t, snap};
    return -1;
  }

  void Rebuild(const Crowd& crowd, const Santa* santa) {
    Enumerate(crowd, santa);
    cacheable_ = true;
    Rows(rows_);
    snaps_.clear();
    std::fill(std::begin(seen_), std::end(seen_), Seen_{});
    seenCount_ = 0;
    for (Read& r : reads_) {
      // A position read off the root itself is not made of the root's x and y rows.
      if (!r.collider && r.t == root_) cacheable_ = false;
      r.Work(WorldBox, WorldPosition);
      r.firstSnap = static_cast<int>(snaps_.size());
      r.levels = 0;
      r.stopSnap = -1;
      const engine::Transform* p = r.t;
      for (; p && p != root_; p = p->parent()) {
        const int seen = Seen(p, static_cast<int>(snaps_.size()));
        if (seen >= 0) {
          r.stopSnap = seen;
          break;
        }
        Snap s;
        s.t = p;
        s.Take(*p);
        snaps_.push_back(s);
        ++r.levels;
      }
      r.stop = p;
    }
  }

  // Brings the reads up to date through the walks of the last rebuild; false when the
  // inputs or a walk's transforms are not the same any more.
  bool Refresh(const Crowd& crowd, const Santa* santa) {
    if (!cacheable_ || !SameInputs(crowd, santa)) return false;
    float rows[8];
    Rows(rows);
    const bool rowsMoved = !SameBits(rows, rows_);
    if (rowsMoved) std::memcpy(rows_, rows, sizeof rows);
    for (Read& r : reads_) {
      const engine::Transform* p = r.t;
      for (int i = 0; i < r.levels; ++i, p = p->parent()) {
        Snap& s = snaps_[r.firstSnap + i];
        if (p != s.t) return false;
        s.stale = !s.Same(*p);
        if (s.stale) s.Take(*p);
      }
      if (p != r.stop) return false;
      // A read is stale where its walk or the chain it ended on changed.
      bool stale = r.stopSnap >= 0 ? snaps_[r.stopSnap].stale : r.stop == root_ && rowsMoved;
      for (int i = r.levels - 1; i >= 0; --i) {
        Snap& s = snaps_[r.firstSnap + i];
        stale = stale || s.stale;
        s.stale = stale;
      }
      if (stale) r.Work(WorldBox, WorldPosition);
    }
    return true;
  }

  // The outputs from the reads.
  void Derive() {
    for (ChildRead& c : children) {
      c.span = c.boxRead >= 0 ? reads_[c.boxRead].value : Span();
      c.base = c.heightRead >= 0 ? reads_[c.heightRead].value.y0 : 0;
    }
    santaVolumeCount = 0;
    for (int i = 0; i < 3; ++i) {
      if (santaBoxRead_[i] < 0) continue;
      Span b = reads_[santaBoxRead_[i]].value;
      if (!b.valid) continue;
      const Span& o = reads_[santaRead_].value;
      b.x0 -= o.x0;
      b.x1 -= o.x0;
      b.y0 -= o.y0;
      b.y1 -= o.y0;
      santaVolumes[santaVolumeCount++] = b;
    }
    for (int i = 0; i < 2; ++i) {
      seatKnown[i] = floorRead_[i] >= 0;
      if (seatKnown[i]) seatY[i] = reads_[floorRead_[i]].value.y0;
    }
  }

  const Crowd* crowd_ = nullptr;
  const Santa* santa_ = nullptr;
  const engine::Transform* root_ = nullptr;
  bool cacheable_ = false;
  float rows_[8] = {};
  const engine::Collider* santaColliders_[3] = {};
  Vector3 santaCenter_[3], santaHalf_[3];
  int santaBoxRead_[3] = {-1, -1, -1}, santaRead_ = -1;
  const engine::Transform* floors_[2] = {};
  int floorRead_[2] = {-1, -1};
  std::vector<Read> reads_;
  std::vector<Snap> snaps_;
  struct Seen_ {
    const engine::Transform* t = nullptr;
    int snap = -1;
  };
  static constexpr size_t kSeen = 128;  // the hash takes the top 7 bits
  Seen_ seen_[kSeen];
  size_t seenCount_ = 0;
};

// A collider's bounds relative to the origin of `owner`: the shape of the crowd's
// trigger around the crowd.
Box LocalBox(const engine::Collider* c, const engine::Transform& owner) {
  Box b = WorldBox(c);
  if (!b.valid) return b;
  const Vector3 o = WorldPosition(owner);
  b.min -= o;
  b.max -= o;
  return b;
}

float InOutSine(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return -(std::cos(3.14159265f * t) - 1.0f) * 0.5f;
}

// What the bot knows about the crowd and Santa this frame.
struct View {
  float viewDistance = std::numeric_limits<float>::infinity();  // nothing beyond it is known
  float crowdZ = 0, speed = 1, xDistance = 1, santaZOffset = -0.5f;
  int lane = 1, floor = 0, children = 0, freePoints = 0;
  float seatY[2] = {1.55f, 3.1f};
  float crowdHalfWidth = 0.9f;        // children's reach across the lane
  float firstBand[2] = {0.1f, 1.3f};  // children's obstacle volumes, first floor (y)
  float floorHeight = 1.55f;
  Box trigger;                        // the crowd's own trigger, relative to its origin
  Span santaVolumes[3];               // across and up from Santa's origin on his seat
  int santaVolumeCount = 0;

  float LaneX(int l) const { return (l - 1) * xDistance; }
  float Weight(float z) const { return 1.0f / (1.0f + std::max(0.0f, z - crowdZ) / kFalloff); }
};

// What the bot knows this frame; `fresh` works it out through every pose chain again,
// keeping nothing (what the kept reading must equal).
View Look(engine::Engine& e, Crowd& crowd, bool fresh = false) {
  View v;
  v.crowdZ = (fresh ? crowd.transform().position() : WorldPosition(crowd.transform())).z;
  if (CrowdMovement* m = crowd.GetCrowdMovement()) {
    v.speed = std::max(0.1f, m->moveSpeed);
    v.xDistance = m->xDistance;
    v.lane = m->CurrentLane();
  }
  v.floor = crowd.SantaPointFloor();
  v.children = crowd.ChildCount();
  v.freePoints = static_cast<int>(crowd.ChildPoints().size()) - v.children;
  v.floorHeight = crowd.floorHeight;
  v.santaZOffset = crowd.santaZOffset;
  static CrowdShape kept;
  std::unique_ptr<CrowdShape> afresh = fresh ? std::make_unique<CrowdShape>() : nullptr;
  CrowdShape& shape = fresh ? *afresh : kept;
  const Santa* santa = e.FindObjectOfType<Santa>();
  if (fresh) shape.ReadFresh(crowd, santa);
  else shape.Update(crowd, santa);
  for (int i = 0; i < 2; ++i)
    if (shape.seatKnown[i]) v.seatY[i] = shape.seatY[i];
  const engine::Transform& ct = crowd.transform();
  for (int i = 0; i < ct.childCount(); ++i) {
    engine::GameObject& g = ct.GetChild(i)->gameObject();
    if (!g.CompareTag("CrowdCollider")) continue;
    const engine::Collider* c = g.GetComponent<engine::Collider>();
    if (!fresh) {
      v.trigger = LocalBox(c, ct);
    } else if ((v.trigger = FreshBox(c)).valid) {
      v.trigger.min -= ct.position();
      v.trigger.max -= ct.position();
    }
  }
  if (!v.trigger.valid) {
    v.trigger.min = Vector3(-0.9f, 0, -0.8f);
    v.trigger.max = Vector3(0.9f, 2, 0.8f);
    v.trigger.valid = true;
  }
  const float cx = fresh ? ct.position().x : WorldPosition(ct).x;
  float reach = 0;
  for (const CrowdShape::ChildRead& c : shape.children) {
    const Span& b = c.span;
    if (!b.valid) continue;
    reach = std::max({reach, std::fabs(b.x0 - cx), std::fabs(b.x1 - cx)});
    if (c.base < 0.5f * v.floorHeight) {
      v.firstBand[0] = b.y0 - c.base;
      v.firstBand[1] = b.y1 - c.base;
    }
  }
  if (reach > 0) v.crowdHalfWidth = reach;
  v.santaVolumeCount = shape.santaVolumeCount;
  for (int i = 0; i < shape.santaVolumeCount; ++i) v.santaVolumes[i] = shape.santaVolumes[i];
  return v;
}

// Would the crowd's children in lane `lane` (with a second floor when floor is 1)
// touch an obstacle volume spanning x0..x1 and the heights of `hit`?
bool ChildrenTouch(const View& v, int lane, int floor, float x0, float x1, const Box& hit) {
  const float x = v.LaneX(lane);
  if (!Overlap1(x - v.crowdHalfWidth, x + v.crowdHalfWidth, x0, x1)) return false;
  if (Overlap1(v.firstBand[0], v.firstBand[1], hit.min.y, hit.max.y)) return true;
  return floor == 1 && Overlap1(v.firstBand[0] + v.floorHeight, v.firstBand[1] + v.floorHeight, hit.min.y,
                                hit.max.y);
}

float ObstacleCost(const View& v, int health) {
  if (health >= v.children) return kLoseValue;
  return -kChildValue * static_cast<float>(std::max(1, health));
}

// The road ahead cut into segments along z; in each the crowd holds one lane and Santa
// one seat floor. Segment 0 is "now"; later ones are long enough for one swipe per axis.
struct Road {
  int count = 0;
  float z0[kMaxSegments] = {}, z1[kMaxSegments] = {};
  float value[kMaxSegments][3][2] = {};
  // A lane change at the start of segment k from lane l toward the left (0) or right (1)
  // that the road refuses there.
  bool blocked[kMaxSegments][3][2] = {};

  void Cut(const View& v, float cooldownSeconds) {
    const float step = std::max(2.5f, v.speed * (cooldownSeconds + 0.1f));
    z0[0] = v.crowdZ - 0.5f;
    z1[0] = v.crowdZ + 0.5f;
    count = 1;
    while (count < kMaxSegments && z1[count - 1] < v.crowdZ + kHorizon) {
      z0[count] = z1[count - 1];
      z1[count] = z0[count] + step;
      ++count;
    }
  }
  // The segment holding z, or -1: where something met when the crowd's origin is at z
  // (the pickup of a gift, a spawner) counts. Each segment starts where the last ended
  // and ends above where it starts, so past the first start it is the first that ends
  // above z.
  int At(float z) const {
    if (count == 0 || !(z >= z0[0] && z < z1[count - 1])) return -1;
    return static_cast<int>(std::upper_bound(z1, z1 + count, z) - z1);
  }
  // Something met while the crowd's origin runs from za to zb (an obstacle's length).
  void AddOver(float za, float zb, int lane, int floor, float amount) {
    for (int k = 0; k < count; ++k)
      if (Overlap1(za, zb, z0[k], z1[k])) value[k][lane][floor] += amount;
  }
};

enum Kind { kGift = 1, kBomb, kSpawner, kBaskets, kBoxes, kGate, kCart, kArea };

using Watched = Bot::Watched;

// A watched collider's world bounds (WorldBox's), kept in its entry while its pose
// chain is unchanged and its own values are the same.
Box BoxOf(Watched& w) {
  const engine::Collider* c = w.collider;
  // The entry's collider is the one gathered, so its shape is the one resolved then.
  const Vector3 half = HalfExtents(c, static_cast<Shape>(w.shape));
  if (w.boxStamp != 0 && c->transform().ChainUnchangedSince(w.boxStamp) && SameBits(w.boxCenter, c->center) &&
      SameBits(w.boxHalf, half)) {
    Box b;
    b.min = w.boxMin;
    b.max = w.boxMax;
    b.valid = true;
    return b;
  }
  const Box b = WorldBox(c);
  w.boxStamp = engine::Transform::poseGeneration();
  w.boxCenter = c->center;
  w.boxHalf = half;
  w.boxMin = b.min;
  w.boxMax = b.max;
  return b;
}

class Rater {
 public:
  Rater(const View& v, Road& road, std::map<const Cart*, float>& cartStart)
      : v_(v), road_(road), cartStart_(cartStart) {
    // Santa's volumes across every lane and up from every seat floor, the same sums
    // for every item.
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
  }

  void Rate(std::vector<Watched>& watched) {
    for (Watched& w : watched) {
      // Road objects stay where they were placed; far ones are not looked at closely.
      if (w.z < v_.crowdZ - 16.0f || w.z > v_.crowdZ + kHorizon + 16.0f) continue;
      if (!w.collider->IsLive()) continue;
      const Box b = BoxOf(w);
      if (v_.viewDistance < kHorizon + 16.0f && b.min.z > v_.crowdZ + v_.viewDistance) continue;
      switch (w.kind) {
        case kGift: Pickable(b, kGiftValue); break;
        case kBomb: Pickable(b, kBombValue); break;
        case kSpawner: {
          const Spawner& s = *static_cast<const Spawner*>(w.owner);
          Spawn(s, s.spawnerCollider == w.collider ? b : WorldBox(s.spawnerCollider));
          break;
        }
        case kBaskets: Obstacle(b, static_cast<const Baskets*>(w.owner)->health, nullptr); break;
        case kBoxes: Obstacle(b, static_cast<const Boxes*>(w.owner)->health, nullptr); break;
        case kGate: Obstacle(b, static_cast<const Gate*>(w.owner)->health, nullptr); break;
        case kCart: {
          const Cart* cart = static_cast<const Cart*>(w.owner);
          if (!cart->_triggered && cart->objectToMove && !cartStart_.count(cart))
            cartStart_[cart] = WorldPosition(*cart->objectToMove).x;
          Obstacle(b, cart->health, cart);
          break;
        }
        case kArea: Area(b, *static_cast<const IInteractArea*>(w.owner)); break;
        default: break;
      }
    }
  }

 private:
  void Pickable(const Box& b, float value) {
    // Santa rides santaZOffset along the road from the crowd's origin.
    const float at = 0.5f * (b.min.z + b.max.z) - v_.santaZOffset;
    const int k = road_.At(at);
    if (k < 0) return;
    const float w = v_.Weight(at);
    // Santa, seated over lane l on floor f, touches the item where one of his volumes
    // overlaps it both across (which only the lane moves) and up (only the floor).
    // One bit a volume.
    unsigned across[3] = {}, up[2] = {};
    const int n = v_.santaVolumeCount;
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

  void Spawn(const Spawner& s, const Box& b) {
    const int gain = std::min(static_cast<int>(s.childrenToSpawn.size()), std::max(0, v_.freePoints));
    const float at = b.min.z - v_.trigger.max.z;
    const int k = road_.At(at);
    if (k < 0) return;
    for (int l = 0; l < 3; ++l) {
      const float x = v_.LaneX(l);
      if (Overlap1(x + v_.trigger.min.x, x + v_.trigger.max.x, b.min.x, b.max.x))
        for (int f = 0; f < 2; ++f) road_.value[k][l][f] += kChildValue * static_cast<float>(gain) * v_.Weight(at);
    }
  }

  // The x range a cart's hit volume sweeps while the crowd passes it: it rolls from
  // where it stood to the mirror x once the crowd's trigger meets the cart's own.
  void CartSweep(const Cart& cart, const Box& hit, float& x0, float& x1) {
    const float half = 0.5f * (hit.max.x - hit.min.x);
    const float now = 0.5f * (hit.max.x + hit.min.x);
    auto it = cartStart_.find(&cart);
    const float start = it != cartStart_.end() ? it->second : now;
    const float rollTime = std::fabs(2.0f * start) / std::max(0.1f, cart.speedOfMovement);
    float triggerZ = hit.min.z;
    for (int i = 0; i < cart.transform().childCount(); ++i) {
      auto* c = cart.transform().GetChild(i)->gameObject().GetComponent<engine::Collider>();
      if (!c || c == cart.hitCollider) continue;
      triggerZ = std::min(triggerZ, WorldBox(c).min.z);
    }
    const float front = v_.trigger.max.z;
    const float tTrigger = cart._triggered ? 0.0f : (triggerZ - v_.crowdZ - front) / v_.speed;
    const float tArrive = (hit.min.z - v_.crowdZ - 1.0f) / v_.speed;
    const float tLeave = (hit.max.z - v_.crowdZ + 1.0f) / v_.speed;
    x0 = 1e9f;
    x1 = -1e9f;
    for (int i = 0; i <= 6; ++i) {
      const float t = tArrive + (tLeave - tArrive) * static_cast<float>(i) / 6.0f;
      float x;
      if (cart._triggered) {
        // Rolling now: on toward the mirror x, at about the cart's speed.
        const float step = cart.speedOfMovement * std::max(0.0f, t);
        x = now + std::clamp(-start - now, -step, step);
      } else {
        x = start - 2.0f * start * InOutSine(rollTime > 0 ? (t - tTrigger) / rollTime : 1.0f);
      }
      x0 = std::min(x0, x - half);
      x1 = std::max(x1, x + half);
    }
  }

  void Obstacle(const Box& hit, int health, const Cart* cart) {
    float x0 = hit.min.x, x1 = hit.max.x;
    if (cart) CartSweep(*cart, hit, x0, x1);
    const float w = std::max(0.5f, v_.Weight(hit.min.z));
    // Children stand about half a unit ahead of and behind the crowd's origin.
    const float reach = 1.3f;
    for (int l = 0; l < 3; ++l)
      for (int f = 0; f < 2; ++f)
        if (ChildrenTouch(v_, l, f, x0, x1, hit))
          road_.AddOver(hit.min.z - reach, hit.max.z + reach, l, f, ObstacleCost(v_, health) * w);
  }

  // Road areas (dividers, shelves) refuse lane changes toward their side while the
  // crowd's trigger overlaps them.
  void Area(const Box& b, const IInteractArea& area) {
    const float ax = area.XPosition();
    for (int k = 1; k < road_.count; ++k) {
      const float z = road_.z0[k];
      if (!Overlap1(z + v_.trigger.min.z, z + v_.trigger.max.z, b.min.z, b.max.z)) continue;
      for (int l = 0; l < 3; ++l) {
        const float x = v_.LaneX(l);
        if (!Overlap1(x + v_.trigger.min.x, x + v_.trigger.max.x, b.min.x, b.max.x)) continue;
        if (ax <= x) road_.blocked[k][l][0] = true;
        if (ax >= x) road_.blocked[k][l][1] = true;
      }
    }
  }

  const View& v_;
  Road& road_;
  std::map<const Cart*, float>& cartStart_;
  float santaX_[3][3][2] = {};  // [lane][volume]: x0, x1
  float santaY_[2][3][2] = {};  // [floor][volume]: y0, y1
};

template <class T>
void WatchAll(engine::Engine& e, int kind, std::vector<Watched>& out, engine::Collider* T::*field) {
  static std::vector<T*> all;  // kept for its room
  all.clear();
  e.FindObjectsOfType(all);
  for (T* t : all) {
    const engine::Collider* c = t->*field;
    if (!c) continue;
    out.push_back({c, t, kind, c->transform().position().z});
    out.back().shape = static_cast<uint8_t>(ShapeOf(c));
  }
}

}  // namespace

void Bot::Gather(Game& game) {
  engine::Engine& e = game.eng();
  watched_.clear();
  WatchAll<Gift>(e, kGift, watched_, &Gift::collider);
  WatchAll<Bomb>(e, kBomb, watched_, &Bomb::collider);
  WatchAll<Spawner>(e, kSpawner, watched_, &Spawner::spawnerCollider);
  WatchAll<Baskets>(e, kBaskets, watched_, &Baskets::hitCollider);
  WatchAll<Boxes>(e, kBoxes, watched_, &Boxes::hitCollider);
  WatchAll<Gate>(e, kGate, watched_, &Gate::hitCollider);
  WatchAll<Cart>(e, kCart, watched_, &Cart::hitCollider);
  static std::vector<engine::Collider*> colliders;  // kept for its room
  colliders.clear();
  e.FindObjectsOfType(colliders);
  for (engine::Collider* c : colliders) {
    if (!c->CompareTag("InteractArea")) continue;
    engine::Transform* parent = c->transform().parent();
    if (!parent) continue;
    const IInteractArea* area = parent->gameObject().GetComponent<RoadObstacle>();
    if (!area) area = parent->gameObject().GetComponent<StoreShelf>();
    if (!area) continue;
    watched_.push_back({c, area, kArea, c->transform().position().z});
    watched_.back().shape = static_cast<uint8_t>(ShapeOf(c));
  }
  gatheredAt_ = game.frame();
}

void Bot::OnSceneLoaded() {
  // A swipe under way runs on to its release, so the pointer is never left held.
  lastXSwipe_ = lastYSwipe_ = -100000;
  cartStartX_.clear();
  watched_.clear();
  gatheredAt_ = -100000;
  crowd_ = nullptr;
  lastCrowdZ_ = 0;
}

void Bot::StartSwipe(Game& game, float dx, float dy) {
  dirX_ = dx;
  dirY_ = dy;
  swipeFrame_ = 0;
  if (dx != 0) lastXSwipe_ = game.frame();
  if (dy != 0) lastYSwipe_ = game.frame();
  StepSwipe(game);
}

// Press at the centre, drag past the minimum length over a few frames, release.
void Bot::StepSwipe(Game& game) {
  auto& in = game.eng().pointerInput;
  const engine::Vector2 from = game.eng().screenSize * 0.5f;
  const engine::Vector2 span = engine::Vector2(dirX_, dirY_) * game.eng().screenSize * kSwipeFraction;
  if (swipeFrame_ == 0) {
    in.Press(from);
  } else if (swipeFrame_ <= kSwipeDragFrames) {
    in.Drag(from + span * (static_cast<float>(swipeFrame_) / kSwipeDragFrames));
  } else {
    in.Release();
    swipeFrame_ = -1;
    return;
  }
  ++swipeFrame_;
}

bool Bot::AnswerTutorial(Game& game) {
  engine::Engine& e = game.eng();
  if (e.time.timeScale >= 0.9f) return false;
  // Below full speed a tutorial is pausing or resuming: only the asked swipe counts.
  Tutorial* tutorial = e.FindObjectOfType<Tutorial>();
  Crowd* crowd = e.FindObjectOfType<Crowd>();
  if (!tutorial || !crowd || e.time.timeScale > 0.01f) return true;
  const std::string hint = tutorial->HintName();
  const long cooldown = static_cast<long>(crowd->DelayBetweenSwipes() * 60.0f) + kCooldownMarginFrames;
  const long f = game.frame();
  // The step opens the asked gate half a second after the pause; wait for it.
  if (hint == "left" && crowd->CanSwipeXLeft() && f - lastXSwipe_ > cooldown) StartSwipe(game, -1, 0);
  else if (hint == "right" && crowd->CanSwipeXRight() && f - lastXSwipe_ > cooldown) StartSwipe(game, 1, 0);
  else if (hint == "up" && crowd->CanSwipeYUp() && f - lastYSwipe_ > cooldown) StartSwipe(game, 0, 1);
  else if (hint == "down" && crowd->CanSwipeYDown() && f - lastYSwipe_ > cooldown) StartSwipe(game, 0, -1);
  return true;
}

void Bot::Play(Game& game) {
  engine::Engine& e = game.eng();
  Crowd* crowd = e.FindObjectOfType<Crowd>();
  if (!crowd || crowd->ReachedFinal() || crowd->ChildCount() == 0) return;
  View v = Look(e, *crowd);
  v.viewDistance = viewDistance_;
  const long cooldown = static_cast<long>(crowd->DelayBetweenSwipes() * 60.0f) + kCooldownMarginFrames;
  const long frame = game.frame();
  // A new crowd, or the crowd back at the start, is a new scene: what was watched is
  // gone. Shelves stock their gifts as the level starts and bombs burst decoys later,
  // so the watched objects are gathered again every half second.
  if (crowd != crowd_ || v.crowdZ < lastCrowdZ_ - 1.0f) {
    watched_.clear();
    cartStartX_.clear();
    gatheredAt_ = -100000;
    // The detector's cooldown also runs from the level's start.
    lastXSwipe_ = lastYSwipe_ = frame;
  }
  crowd_ = crowd;
  lastCrowdZ_ = v.crowdZ;
  if (frame - gatheredAt_ >= 30) Gather(game);
  Road road;
  road.Cut(v, static_cast<float>(cooldown) / 60.0f);
  Rater(v, road, cartStartX_).Rate(watched_);

  // Which moves the crowd accepts: lateral ones only with Santa riding and through an
  // open gate; right now, also the swipe cooldowns and the areas overlapped now.
  const bool gate[2] = {crowd->WithSanta() && crowd->CanSwipeXLeft(), crowd->WithSanta() && crowd->CanSwipeXRight()};
  // Santa comes down only when the first floor can hold every child (a swipe down
  // with more children only rebalances the floors).
  const int perFloor = static_cast<int>(crowd->ChildPoints().size()) / 2;
  const bool gateUp = crowd->CanSwipeYUp(), gateDown = crowd->CanSwipeYDown() && v.children <= perFloor;
  const bool lateralNow = frame - lastXSwipe_ > cooldown, verticalNow = frame - lastYSwipe_ > cooldown;
  const bool slideNow[2] = {crowd->CheckIfCanSlide(true), crowd->CheckIfCanSlide(false)};

  // Best total over the segments for each (lane, floor), moving at most one lane and
  // one floor at each segment start.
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
        laneOpen[pl][dir] = gate[dir] && !road.blocked[k][pl][dir] && (k != 1 || (lateralNow && slideNow[dir]));
    const bool floorOpen[2] = {gateDown && (k != 1 || verticalNow), gateUp && (k != 1 || verticalNow)};
    for (int pl = 0; pl < 3; ++pl)
      for (int pf = 0; pf < 2; ++pf) {
        const float prev = best[k - 1][pl][pf];
        if (prev == kNone) continue;
        // floorOpen[1] is the way up (to floor 1 from 0), floorOpen[0] the way down.
        const bool floorMove = floorOpen[pf == 0];
        auto relax = [&](int l, int dl) {
          for (int f = 0; f < 2; ++f) {
            if (f != pf && !floorMove) continue;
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
  // Walk the best plan back to its first step.
  const int last = road.count - 1;
  int bl = v.lane, bf = v.floor;
  for (int l = 0; l < 3; ++l)
    for (int f = 0; f < 2; ++f)
      if (best[last][l][f] > best[last][bl][bf]) {
        bl = l;
        bf = f;
      }
  for (int k = last; k > 1; --k) {
    const int s = from[k][bl][bf];
    if (s < 0) break;
    bl = s / 2;
    bf = s % 2;
  }
  float dx = 0, dy = 0;
  if (bl != v.lane) dx = bl < v.lane ? -1.0f : 1.0f;
  if (bf != v.floor) dy = bf > v.floor ? 1.0f : -1.0f;
  Act(game, dx, dy);
}

std::vector<float> Bot::Reading(Game& game, bool fresh) {
  std::vector<float> out;
  engine::Engine& e = game.eng();
  Crowd* crowd = e.FindObjectOfType<Crowd>();
  if (!crowd) return out;
  const View v = Look(e, *crowd, fresh);
  out = {v.crowdZ, v.crowdHalfWidth, v.firstBand[0], v.firstBand[1], v.seatY[0], v.seatY[1]};
  auto put = [&out](const Box& b) {
    out.insert(out.end(), {b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z, b.valid ? 1.0f : 0.0f});
  };
  put(v.trigger);
  for (int i = 0; i < v.santaVolumeCount; ++i) {
    const Span& s = v.santaVolumes[i];
    out.insert(out.end(), {s.x0, s.x1, s.y0, s.y1});
  }
  // The watched objects the rating would look at now.
  for (Watched& w : watched_)
    if (w.z >= v.crowdZ - 16.0f && w.z <= v.crowdZ + kHorizon + 16.0f)
      put(fresh ? FreshBox(w.collider) : BoxOf(w));
  return out;
}

void Bot::Act(Game& game, float dx, float dy) {
  if (dx != 0 || dy != 0) StartSwipe(game, dx, dy);
}

void Bot::BeforeFrame(Game& game) {
  // A scene load (a restart, the next level) leaves the watched objects dangling.
  const auto& events = game.eng().events.events();
  if (seenEvents_ > events.size()) seenEvents_ = 0;
  for (; seenEvents_ < events.size(); ++seenEvents_)
    if (events[seenEvents_].type == "scene-load") OnSceneLoaded();
  if (swipeFrame_ >= 0) {
    StepSwipe(game);
    return;
  }
  if (AnswerTutorial(game)) return;
  // Twenty decisions a second are plenty for a finger.
  if (game.frame() % kPlanEveryFrames != 0) return;
  Play(game);
}

}  // namespace app
