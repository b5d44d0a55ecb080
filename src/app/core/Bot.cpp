// The bot's decisions: pick the lane and the floor the road ahead asks for.
//
// The road ahead is cut into segments along z. For each segment and each (lane, seat
// floor) the bot rates what the crowd and Santa would meet there: gifts and bombs
// Santa's colliders would touch, children a spawner would add, children an obstacle
// (or a cart, where it will have rolled to) would knock out. A small dynamic program
// then finds the best way through, moving at most one lane and one floor per segment
// (a segment is as long as a swipe's cooldown), never across a side a road area
// blocks; the bot makes the first move of that plan with an ordinary swipe.
#include "app/core/Bot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <typeinfo>
#include <limits>
#include <string>
#include <vector>

#include "app/core/InputPlayer.h"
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
#include "platform/Physics.h"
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

// World matrices of the transforms the bot reads, kept between plans. The product is
// built as Transform::LocalToWorld builds it, from the leaf's local matrix up to the
// root's, so everything below the root is one product P that the root's matrix then
// multiplies. The bot's objects mostly hang under a moving crowd whose own pose changes
// every frame while nothing below it does: P is kept while every transform below the
// root still has the very local values it was built from, and only the last product is
// made again. Local values are compared bit for bit, so a kept P is exactly the one the
// walk would give again.
class PoseMemo {
 public:
  engine::Matrix4 World(const engine::Transform& t) {
    Entry& e = table_[(reinterpret_cast<uintptr_t>(&t) >> 4) % kEntries];
    if (e.leaf == &t && t.ChainUnchangedSince(e.generation)) return e.world;
    const engine::Transform* chain[kMaxDepth + 1];
    int n = 0;
    for (const engine::Transform* p = &t; p; p = p->parent()) {
      if (n == kMaxDepth + 1) return t.LocalToWorld();  // deeper than kept: no memo
      chain[n++] = p;
    }
    // Levels 0..n-2 lie below the root; P covers them when all still match.
    bool innerKept = e.leaf == &t && e.depth == n && n > 1;
    for (int i = 0; innerKept && i < n - 1; ++i) innerKept = e.levels[i].Matches(*chain[i]);
    if (!innerKept) {
      e.leaf = &t;
      e.depth = n;
      for (int i = 0; i < n; ++i) e.levels[i].Take(*chain[i]);
      engine::Matrix4 m = t.LocalMatrix();
      for (int i = 1; i < n - 1; ++i) m = chain[i]->LocalMatrix() * m;
      e.inner = m;
    }
    e.world = n > 1 ? RootMatrix(*chain[n - 1]) * e.inner : e.inner;
    e.generation = engine::Transform::poseGeneration();
    return e.world;
  }

 private:
  // The root's local matrix, kept for the next object under the same unchanged root.
  const engine::Matrix4& RootMatrix(const engine::Transform& root) {
    if (!root_.Matches(root)) {
      root_.Take(root);
      rootMatrix_ = root.LocalMatrix();
    }
    return rootMatrix_;
  }

  static constexpr int kEntries = 509;
  static constexpr int kMaxDepth = 7;
  // One transform's local values, as last built from.
  struct Level {
    const engine::Transform* t = nullptr;
    float local[10] = {};
    static void Read(const engine::Transform& t, float* out) {
      const Vector3 p = t.localPosition(), s = t.localScale();
      const engine::Quaternion q = t.localRotation();
      const float v[10] = {p.x, p.y, p.z, q.w, q.x, q.y, q.z, s.x, s.y, s.z};
      std::memcpy(out, v, sizeof v);
    }
    bool Matches(const engine::Transform& now) const {
      if (&now != t) return false;
      float v[10];
      Read(now, v);
      return std::memcmp(v, local, sizeof v) == 0;
    }
    void Take(const engine::Transform& now) {
      t = &now;
      Read(now, local);
    }
  };
  struct Entry {
    const engine::Transform* leaf = nullptr;
    uint64_t generation = 0;
    int depth = 0;
    Level levels[kMaxDepth];
    engine::Matrix4 inner{1.0f}, world{1.0f};
  };
  Entry table_[kEntries];
  Level root_;
  engine::Matrix4 rootMatrix_{1.0f};
};

PoseMemo& Poses() {
  static PoseMemo memo;
  return memo;
}

// A transform's world position, as Transform::position gives it.
Vector3 WorldPosition(const engine::Transform& t) {
  if (!t.parent()) return t.localPosition();
  return Vector3(Poses().World(*t.parent()) * glm::vec4(t.localPosition(), 1.0f));
}

// The last bounds of a few colliders, kept while neither their pose chain nor their
// own values changed: most colliders the bot watches stand still.
struct BoxMemo {
  const engine::Collider* collider = nullptr;
  uint64_t generation = 0;
  Vector3 center{0}, half{0};
  Box box;
};

// A collider's half extents: a box's half size, a sphere's radius on every axis.
Vector3 HalfExtents(const engine::Collider* c) {
  const std::type_info& type = typeid(*c);
  if (type == typeid(engine::BoxCollider)) return static_cast<const engine::BoxCollider*>(c)->size * 0.5f;
  if (type == typeid(engine::SphereCollider)) return Vector3(static_cast<const engine::SphereCollider*>(c)->radius);
  if (auto* bc = dynamic_cast<const engine::BoxCollider*>(c)) return bc->size * 0.5f;
  if (auto* sc = dynamic_cast<const engine::SphereCollider*>(c)) return Vector3(sc->radius);
  return Vector3(0);
}

// World-space bounds of a collider (box or sphere), through its object's full pose.
Box WorldBox(const engine::Collider* c) {
  Box b;
  if (!c) return b;
  const Vector3 half = HalfExtents(c);
  static BoxMemo memo[256];
  BoxMemo& m0 = memo[(reinterpret_cast<uintptr_t>(c) >> 4) & 255];
  if (m0.collider == c && m0.center == c->center && m0.half == half && c->transform().ChainUnchangedSince(m0.generation))
    return m0.box;
  m0.collider = c;
  m0.generation = engine::Transform::poseGeneration();
  m0.center = c->center;
  m0.half = half;
  const engine::Matrix4 m = Poses().World(c->transform());
  // The corners through m, each as m * (x, y, z, 1) = (m0 x + m1 y) + (m2 z + m3): the
  // eight share their per-axis products and partial sums.
  const glm::vec4 xs[2] = {m[0] * (c->center.x + -half.x), m[0] * (c->center.x + half.x)};
  const glm::vec4 ys[2] = {m[1] * (c->center.y + -half.y), m[1] * (c->center.y + half.y)};
  const glm::vec4 zs[2] = {m[2] * (c->center.z + -half.z) + m[3], m[2] * (c->center.z + half.z) + m[3]};
  const glm::vec4 xy[4] = {xs[0] + ys[0], xs[1] + ys[0], xs[0] + ys[1], xs[1] + ys[1]};
  b.min = Vector3(1e9f);
  b.max = Vector3(-1e9f);
  for (int i = 0; i < 8; ++i) {
    const Vector3 w = Vector3(xy[i & 3] + zs[i >> 2]);
    b.min = glm::min(b.min, w);
    b.max = glm::max(b.max, w);
  }
  b.valid = true;
  m0.box = b;
  return b;
}

// A collider's bounds relative to the origin of `owner`: the shape of Santa's volumes
// around his seat, or of the crowd's trigger around the crowd.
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
  Box santaVolumes[3];                // relative to Santa's origin on his seat
  int santaVolumeCount = 0;

  float LaneX(int l) const { return (l - 1) * xDistance; }
  float Weight(float z) const { return 1.0f / (1.0f + std::max(0.0f, z - crowdZ) / kFalloff); }
};

View Look(engine::Engine& e, Crowd& crowd) {
  View v;
  v.crowdZ = WorldPosition(crowd.transform()).z;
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
  if (CrowdFormation* f = crowd.Formation()) {
    if (f->SecondFloor()) v.seatY[0] = WorldPosition(*f->SecondFloor()).y;
    if (f->ThirdFloor()) v.seatY[1] = WorldPosition(*f->ThirdFloor()).y;
  }
  const engine::Transform& ct = crowd.transform();
  for (int i = 0; i < ct.childCount(); ++i) {
    engine::GameObject& g = ct.GetChild(i)->gameObject();
    if (g.CompareTag("CrowdCollider")) v.trigger = LocalBox(g.GetComponent<engine::Collider>(), ct);
  }
  if (!v.trigger.valid) {
    v.trigger.min = Vector3(-0.9f, 0, -0.8f);
    v.trigger.max = Vector3(0.9f, 2, 0.8f);
    v.trigger.valid = true;
  }
  const float cx = WorldPosition(ct).x;
  float reach = 0;
  for (const Child* c : crowd.Childs()) {
    if (!c) continue;
    Box b = WorldBox(c->inCrowdCollider);
    if (!b.valid) continue;
    reach = std::max({reach, std::fabs(b.min.x - cx), std::fabs(b.max.x - cx)});
    const float base = WorldPosition(c->transform()).y;
    if (base < 0.5f * v.floorHeight) {
      v.firstBand[0] = b.min.y - base;
      v.firstBand[1] = b.max.y - base;
    }
  }
  if (reach > 0) v.crowdHalfWidth = reach;
  if (Santa* s = e.FindObjectOfType<Santa>()) {
    for (const engine::Collider* c : {s->runOnCrowdCollider, s->handLeftCollider, s->handRightCollider}) {
      Box b = LocalBox(c, s->transform());
      if (b.valid) v.santaVolumes[v.santaVolumeCount++] = b;
    }
  }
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
  // (the pickup of a gift, a spawner) counts.
  int At(float z) const {
    for (int k = 0; k < count; ++k)
      if (z >= z0[k] && z < z1[k]) return k;
    return -1;
  }
  // Something met while the crowd's origin runs from za to zb (an obstacle's length).
  void AddOver(float za, float zb, int lane, int floor, float amount) {
    for (int k = 0; k < count; ++k)
      if (Overlap1(za, zb, z0[k], z1[k])) value[k][lane][floor] += amount;
  }
};

enum Kind { kGift = 1, kBomb, kSpawner, kBaskets, kBoxes, kGate, kCart, kArea };

using Watched = Bot::Watched;

class Rater {
 public:
  Rater(const View& v, Road& road, std::map<const Cart*, float>& cartStart)
      : v_(v), road_(road), cartStart_(cartStart) {
    // Santa's volumes over every lane and seat floor, the same sums for every item.
    for (int l = 0; l < 3; ++l)
      for (int f = 0; f < 2; ++f) {
        const float x = v.LaneX(l), y = v.seatY[f];
        for (int i = 0; i < v.santaVolumeCount; ++i) {
          const Box& s = v.santaVolumes[i];
          santa_[l][f][i] = {x + s.min.x, x + s.max.x, y + s.min.y, y + s.max.y};
        }
      }
  }

  void Rate(const std::vector<Watched>& watched) {
    for (const Watched& w : watched) {
      // Road objects stay where they were placed; far ones are not looked at closely.
      if (w.z < v_.crowdZ - 16.0f || w.z > v_.crowdZ + kHorizon + 16.0f) continue;
      if (!w.collider->IsLive()) continue;
      if (v_.viewDistance < kHorizon + 16.0f && WorldBox(w.collider).min.z > v_.crowdZ + v_.viewDistance) continue;
      switch (w.kind) {
        case kGift: Pickable(*w.collider, kGiftValue); break;
        case kBomb: Pickable(*w.collider, kBombValue); break;
        case kSpawner: Spawn(*static_cast<const Spawner*>(w.owner)); break;
        case kBaskets: Obstacle(*w.collider, static_cast<const Baskets*>(w.owner)->health, nullptr); break;
        case kBoxes: Obstacle(*w.collider, static_cast<const Boxes*>(w.owner)->health, nullptr); break;
        case kGate: Obstacle(*w.collider, static_cast<const Gate*>(w.owner)->health, nullptr); break;
        case kCart: {
          const Cart* cart = static_cast<const Cart*>(w.owner);
          if (!cart->_triggered && cart->objectToMove && !cartStart_.count(cart))
            cartStart_[cart] = WorldPosition(*cart->objectToMove).x;
          Obstacle(*w.collider, cart->health, cart);
          break;
        }
        case kArea: Area(*w.collider, *static_cast<const IInteractArea*>(w.owner)); break;
        default: break;
      }
    }
  }

 private:
  void Pickable(const engine::Collider& c, float value) {
    const Box b = WorldBox(&c);
    // Santa rides santaZOffset along the road from the crowd's origin.
    const float at = 0.5f * (b.min.z + b.max.z) - v_.santaZOffset;
    const int k = road_.At(at);
    if (k < 0) return;
    const float w = v_.Weight(at);
    for (int l = 0; l < 3; ++l)
      for (int f = 0; f < 2; ++f)
        if (SantaTouches(l, f, b)) road_.value[k][l][f] += value * w;
  }

  // Would Santa, seated over lane `lane` on floor `floor`, touch a volume with these x/y bounds?
  bool SantaTouches(int lane, int floor, const Box& item) const {
    for (int i = 0; i < v_.santaVolumeCount; ++i) {
      const Span& s = santa_[lane][floor][i];
      if (Overlap1(s.x0, s.x1, item.min.x, item.max.x) && Overlap1(s.y0, s.y1, item.min.y, item.max.y)) return true;
    }
    return false;
  }

  void Spawn(const Spawner& s) {
    const Box b = WorldBox(s.spawnerCollider);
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

  void Obstacle(const engine::Collider& c, int health, const Cart* cart) {
    const Box hit = WorldBox(&c);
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
  void Area(const engine::Collider& c, const IInteractArea& area) {
    const Box b = WorldBox(&c);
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

  struct Span {
    float x0, x1, y0, y1;
  };
  const View& v_;
  Road& road_;
  std::map<const Cart*, float>& cartStart_;
  Span santa_[3][2][3] = {};
};

template <class T>
void WatchAll(engine::Engine& e, int kind, std::vector<Watched>& out, engine::Collider* T::*field) {
  std::vector<T*> all;
  e.FindObjectsOfType(all);
  for (T* t : all) {
    const engine::Collider* c = t->*field;
    if (c) out.push_back({c, t, kind, c->transform().position().z});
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
  std::vector<engine::Collider*> colliders;
  e.FindObjectsOfType(colliders);
  for (engine::Collider* c : colliders) {
    if (!c->CompareTag("InteractArea")) continue;
    engine::Transform* parent = c->transform().parent();
    if (!parent) continue;
    const IInteractArea* area = parent->gameObject().GetComponent<RoadObstacle>();
    if (!area) area = parent->gameObject().GetComponent<StoreShelf>();
    if (area) watched_.push_back({c, area, kArea, c->transform().position().z});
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
        const int l0 = pl > 0 ? pl - 1 : 0, l1 = pl < 2 ? pl + 1 : 2;
        for (int l = l0; l <= l1; ++l) {
          if (l != pl && !laneOpen[pl][l < pl ? 0 : 1]) continue;
          for (int f = 0; f < 2; ++f) {
            // floorOpen[1] is the way up (f above pf), floorOpen[0] the way down.
            if (f != pf && !floorOpen[f > pf]) continue;
            const float total = prev - cost[l != pl][f != pf] + road.value[k][l][f];
            if (total > best[k][l][f]) {
              best[k][l][f] = total;
              from[k][l][f] = pl * 2 + pf;
            }
          }
        }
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
