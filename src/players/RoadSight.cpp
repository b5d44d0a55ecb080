// The bot's eyes: the crowd, Santa and the watched road objects, read off the scene.
// Every bound and position is read afresh at each plan, through the same placement the
// contacts use; only the list of watched objects (and where carts stood before they
// rolled) is kept between plans.
#include "players/RoadSight.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "characters/Child.h"
#include "characters/Santa.h"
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
#include "level_objects/Spawner.h"
#include "level_objects/StoreShelf.h"
#include "level_objects/StrengthLabel.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

namespace app {

namespace {

using engine::Vector3;

SightBox BoundsOf(const engine::Collider& c, SightRecord* record) {
  const engine::Bounds b = engine::WorldBounds(c);
  if (record) record->bounds.push_back({&c, b.min, b.max});
  return {b.min, b.max, true};
}

Vector3 PositionOf(const engine::Transform& t, SightRecord* record) {
  const Vector3 p = t.position();
  if (record) record->points.push_back({&t, p});
  return p;
}

Span AcrossUp(const SightBox& b) { return {b.min.x, b.max.x, b.min.y, b.max.y, b.valid}; }

// The strength an obstacle shows: the number over it, or the unbreakable look. One
// that shows neither (no label in its scene) is taken for one that never breaks.
int ShownHealth(const StrengthLabel* label) {
  const int shown = label ? label->Reading() : StrengthLabel::kShowsNothing;
  return shown == StrengthLabel::kShowsNothing ? StrengthLabel::kShowsUnbreakable : shown;
}

// The children a spawner's "+n" label promises; its list when it has no label.
int ShownSpawns(const Spawner& s) {
  if (!s.childCountText) return static_cast<int>(s.childrenToSpawn.size());
  const std::string& t = s.childCountText->text;
  int n = 0;
  size_t i = t.size() > 0 && t[0] == '+' ? 1 : 0;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) n = std::min(1000, n * 10 + (t[i] - '0'));
  return n;
}

const engine::Collider* SantaCollider(const Santa& s, int i) {
  return i == 0 ? s.runOnCrowdCollider : i == 1 ? s.handLeftCollider : s.handRightCollider;
}

}  // namespace

void RoadSight::Reset() {
  watched_.clear();
  cartStartX_.clear();
  gatheredAt_ = -100000;
}

CrowdView RoadSight::Look(engine::Engine& e, const Crowd& crowd, SightRecord* record) const {
  CrowdView v;
  const engine::Transform& ct = crowd.transform();
  const Vector3 origin = PositionOf(ct, record);
  v.crowdZ = origin.z;
  if (const CrowdMovement* m = crowd.GetCrowdMovement()) {
    v.speed = std::max(0.1f, m->moveSpeed);
    v.xDistance = m->xDistance;
    v.lane = m->CurrentLane();
  }
  v.floor = crowd.SantaPointFloor();
  v.children = crowd.ChildCount();
  v.freePoints = static_cast<int>(crowd.ChildPoints().size()) - v.children;
  v.floorHeight = crowd.floorHeight;
  v.santaZOffset = crowd.santaZOffset;

  // The children's reach across the lane from the crowd's origin, and the heights of
  // their volumes above their feet on the first floor.
  float reach = 0;
  for (const Child* c : crowd.Childs()) {
    if (!c || !c->inCrowdCollider) continue;
    const Span b = AcrossUp(BoundsOf(*c->inCrowdCollider, record));
    const float base = PositionOf(c->transform(), record).y;
    reach = std::max({reach, std::fabs(b.x0 - origin.x), std::fabs(b.x1 - origin.x)});
    if (base < 0.5f * v.floorHeight) {
      v.firstBand[0] = b.y0 - base;
      v.firstBand[1] = b.y1 - base;
    }
  }
  if (reach > 0) v.crowdHalfWidth = reach;

  // Santa's volumes around his origin.
  if (const Santa* santa = e.FindObjectOfType<Santa>()) {
    Vector3 at(0);
    for (int i = 0; i < 3; ++i) {
      const engine::Collider* c = SantaCollider(*santa, i);
      if (!c) continue;
      Span b = AcrossUp(BoundsOf(*c, record));
      if (v.santaVolumeCount == 0) at = PositionOf(santa->transform(), record);
      b.x0 -= at.x;
      b.x1 -= at.x;
      b.y0 -= at.y;
      b.y1 -= at.y;
      v.santaVolumes[v.santaVolumeCount++] = b;
    }
  }

  // The heights of the seat floors.
  if (const CrowdFormation* f = crowd.Formation()) {
    const engine::Transform* floors[2] = {f->SecondFloor(), f->ThirdFloor()};
    for (int i = 0; i < 2; ++i)
      if (floors[i]) v.seatY[i] = PositionOf(*floors[i], record).y;
  }

  // The crowd's own trigger around its origin (the last one tagged, as a scene has one).
  for (int i = 0; i < ct.childCount(); ++i) {
    engine::GameObject& g = ct.GetChild(i)->gameObject();
    if (!g.CompareTag("CrowdCollider")) continue;
    const engine::Collider* c = g.GetComponent<engine::Collider>();
    v.trigger = c ? BoundsOf(*c, record) : SightBox();
    if (v.trigger.valid) {
      v.trigger.min -= origin;
      v.trigger.max -= origin;
    }
  }
  if (!v.trigger.valid) {
    v.trigger.min = Vector3(-0.9f, 0, -0.8f);
    v.trigger.max = Vector3(0.9f, 2, 0.8f);
    v.trigger.valid = true;
  }
  return v;
}

template <class T>
void RoadSight::WatchAll(engine::Engine& e, Source source, engine::Collider* T::*field) {
  e.ForEachOfType<T>([&](T* t) {
    const engine::Collider* c = t->*field;
    if (c) watched_.push_back({c, t, source, c->transform().position().z});
  });
}

void RoadSight::Watch(engine::Engine& e, long frame) {
  if (frame - gatheredAt_ < 30) return;
  watched_.clear();
  WatchAll(e, Source::kGift, &Gift::collider);
  WatchAll(e, Source::kBomb, &Bomb::collider);
  WatchAll(e, Source::kSpawner, &Spawner::spawnerCollider);
  WatchAll(e, Source::kBaskets, &Baskets::hitCollider);
  WatchAll(e, Source::kBoxes, &Boxes::hitCollider);
  WatchAll(e, Source::kGate, &Gate::hitCollider);
  WatchAll(e, Source::kCart, &Cart::hitCollider);
  e.ForEachOfType<engine::Collider>([&](engine::Collider* c) {
    if (!c->CompareTag("InteractArea")) return;
    engine::Transform* parent = c->transform().parent();
    if (!parent) return;
    const IInteractArea* area = parent->gameObject().GetComponent<RoadObstacle>();
    if (!area) area = parent->gameObject().GetComponent<StoreShelf>();
    if (area) watched_.push_back({c, area, Source::kArea, c->transform().position().z});
  });
  gatheredAt_ = frame;
}

const std::vector<Sighting>& RoadSight::Sightings(const CrowdView& v, SightRecord* record) {
  sightings_.clear();
  for (const Watched& w : watched_) {
    // Road objects stay where they were placed; far ones are not looked at closely.
    if (w.z < v.crowdZ - 16.0f || w.z > v.crowdZ + kRoadHorizon + 16.0f) continue;
    if (!w.collider->IsLive()) continue;
    Read(w, v, record);
  }
  return sightings_;
}

void RoadSight::Read(const Watched& w, const CrowdView& v, SightRecord* record) {
  Sighting s;
  s.box = BoundsOf(*w.collider, record);
  if (viewDistance_ < kRoadHorizon + 16.0f && s.box.min.z > v.crowdZ + viewDistance_) return;
  switch (w.source) {
    case Source::kGift: s.kind = Sighting::Kind::kGift; break;
    case Source::kBomb: s.kind = Sighting::Kind::kBomb; break;
    case Source::kSpawner:
      s.kind = Sighting::Kind::kSpawner;
      s.spawns = ShownSpawns(*static_cast<const Spawner*>(w.owner));
      break;
    case Source::kBaskets:
      s.kind = Sighting::Kind::kObstacle;
      s.health = ShownHealth(static_cast<const Baskets*>(w.owner)->strengthLabel);
      break;
    case Source::kBoxes:
      s.kind = Sighting::Kind::kObstacle;
      s.health = ShownHealth(static_cast<const Boxes*>(w.owner)->strengthLabel);
      break;
    case Source::kGate:
      s.kind = Sighting::Kind::kObstacle;
      s.health = ShownHealth(static_cast<const Gate*>(w.owner)->strengthLabel);
      break;
    case Source::kCart: {
      const Cart& cart = *static_cast<const Cart*>(w.owner);
      s.kind = Sighting::Kind::kCart;
      s.health = ShownHealth(cart.strengthLabel);
      s.rolling = cart._triggered;
      s.rollSpeed = cart.speedOfMovement;
      // Where it stands until it is triggered is where it rolls from.
      if (!cart._triggered && cart.objectToMove && !cartStartX_.count(&cart))
        cartStartX_[&cart] = PositionOf(*cart.objectToMove, record).x;
      auto it = cartStartX_.find(&cart);
      s.startX = it != cartStartX_.end() ? it->second : 0.5f * (s.box.max.x + s.box.min.x);
      s.triggerZ = s.box.min.z;
      for (int i = 0; i < cart.transform().childCount(); ++i) {
        const engine::Collider* c = cart.transform().GetChild(i)->gameObject().GetComponent<engine::Collider>();
        if (!c || c == cart.hitCollider) continue;
        s.triggerZ = std::min(s.triggerZ, BoundsOf(*c, record).min.z);
      }
      break;
    }
    case Source::kArea:
      s.kind = Sighting::Kind::kArea;
      s.areaX = static_cast<const IInteractArea*>(w.owner)->XPosition();
      break;
  }
  sightings_.push_back(s);
}

}  // namespace app
