// Trigger contacts: each collider's world volume (oriented box or sphere), a sweep and
// prune along the road, the exact volume tests, and delivery of the step's exits and
// enters to the components of both sides.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/PhysicsInternal.h"

namespace engine {

namespace {

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Separating-axis test of two oriented boxes (15 axes).
bool OverlapBoxBox(const WorldShape& a, const WorldShape& b) {
  constexpr float kEps = 1e-6f;  // keeps near-parallel edge axes from false separation
  float R[3][3], AbsR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      R[i][j] = glm::dot(a.u[i], b.u[j]);
      AbsR[i][j] = std::fabs(R[i][j]) + kEps;
    }
  Vector3 d = b.c - a.c;
  float t[3] = {glm::dot(d, a.u[0]), glm::dot(d, a.u[1]), glm::dot(d, a.u[2])};
  float ra, rb;
  for (int i = 0; i < 3; ++i) {
    ra = a.e[i];
    rb = b.e[0] * AbsR[i][0] + b.e[1] * AbsR[i][1] + b.e[2] * AbsR[i][2];
    if (std::fabs(t[i]) > ra + rb) return false;
  }
  for (int i = 0; i < 3; ++i) {
    ra = a.e[0] * AbsR[0][i] + a.e[1] * AbsR[1][i] + a.e[2] * AbsR[2][i];
    rb = b.e[i];
    if (std::fabs(t[0] * R[0][i] + t[1] * R[1][i] + t[2] * R[2][i]) > ra + rb) return false;
  }
  // Edge-edge axes a.u[i] x b.u[j].
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      ra = a.e[i1] * AbsR[i2][j] + a.e[i2] * AbsR[i1][j];
      rb = b.e[j1] * AbsR[i][j2] + b.e[j2] * AbsR[i][j1];
      float tl = t[i2] * R[i1][j] - t[i1] * R[i2][j];
      if (std::fabs(tl) > ra + rb) return false;
    }
  }
  return true;
}

bool OverlapSphereBox(const WorldShape& s, const WorldShape& b) {
  Vector3 d = s.c - b.c;
  Vector3 q = b.c;
  for (int i = 0; i < 3; ++i) {
    float dist = glm::dot(d, b.u[i]);
    dist = std::clamp(dist, -b.e[i], b.e[i]);
    q += dist * b.u[i];
  }
  return SqrDistance(s.c, q) <= s.r * s.r;
}

bool Overlap(const WorldShape& a, const WorldShape& b) {
  if (a.sphere && b.sphere) {
    float r = a.r + b.r;
    return SqrDistance(a.c, b.c) <= r * r;
  }
  if (a.sphere) return OverlapSphereBox(a, b);
  if (b.sphere) return OverlapSphereBox(b, a);
  return OverlapBoxBox(a, b);
}

bool ReceiverLive(const Component& c) {
  return c.enabled() && c.gameObject().activeInHierarchy() && !c.gameObject().isDestroyed();
}

}  // namespace

void PhysicsWorld::Impl::ReleaseColliders() {
  for (ColliderEntry& e : entries)
    if (e.collider) {
      ColliderAccess::world(*e.collider) = nullptr;
      ColliderAccess::slot(*e.collider) = -1;
    }
}

int PhysicsWorld::Impl::Join(Collider& c) {
  int slot;
  if (!freeSlots.empty()) {
    slot = freeSlots.back();
    freeSlots.pop_back();
  } else {
    slot = static_cast<int>(entries.size());
    entries.emplace_back();
    // Colliders join at load; the step's pair lists get room for one pair a collider
    // then, so a busy step in play does not grow them.
    if (cur.capacity() < entries.size()) {
      cur.reserve(entries.capacity());
      prev.reserve(entries.capacity());
      candidates.reserve(entries.capacity());
    }
  }
  ColliderEntry& e = entries[slot];
  e = ColliderEntry{};
  e.collider = &c;
  e.box = dynamic_cast<const BoxCollider*>(&c);
  e.sphere = dynamic_cast<const SphereCollider*>(&c);
  e.serial = nextSerial++;
  MayBeLive(slot);
  return slot;
}

void PhysicsWorld::Impl::MayBeLive(int slot) {
  ColliderEntry& e = entries[slot];
  if (e.candidate) return;
  e.candidate = true;
  candidates.insert(std::lower_bound(candidates.begin(), candidates.end(), slot), slot);
}

void PhysicsWorld::Impl::Leave(int slot) {
  if (slot < 0 || slot >= static_cast<int>(entries.size()) || !entries[slot].collider) return;
  Purge(entries[slot].serial);
  if (entries[slot].candidate) candidates.erase(std::find(candidates.begin(), candidates.end(), slot));
  entries[slot] = ColliderEntry{};
  freeSlots.push_back(slot);
}

void PhysicsWorld::Impl::Purge(uint32_t serial) {
  auto involves = [serial](const Pair& p) {
    return static_cast<uint32_t>(p.key >> 32) == serial || static_cast<uint32_t>(p.key) == serial;
  };
  prev.erase(std::remove_if(prev.begin(), prev.end(), involves), prev.end());
}

// Same answer as Collider::attachedRigidbody, without a cast per component; cached
// per step.
Rigidbody* PhysicsWorld::Impl::BodyOf(ColliderEntry& e) {
  if (e.bodyStamp != stamp) {
    e.bodyStamp = stamp;
    e.body = nullptr;
    for (const Transform* t = &e.collider->transform(); t; t = t->parent())
      if (Rigidbody* body = BodyOwnerAccess::owner(t->gameObject())) {
        e.body = body;
        break;
      }
  }
  return e.body;
}

bool PhysicsWorld::Impl::ComputeShape(ColliderEntry& e) {
  WorldShape& s = e.shape;
  const Collider& c = *e.collider;
  // World frame by composing the local poses up the chain (scale as lossy scale):
  // cheaper than 4x4 products, and exact unless a scaled parent skews a turned child.
  Vector3 p = c.center;
  Quaternion r(1, 0, 0, 0);
  Vector3 scale(1, 1, 1);
  for (const Transform* t = &c.transform(); t; t = t->parent()) {
    p = t->localPosition() + t->localRotation() * (t->localScale() * p);
    r = t->localRotation() * r;
    scale = t->localScale() * scale;
  }
  scale = glm::abs(scale);
  s.c = p;
  Vector3 half;
  if (e.sphere) {
    s.sphere = true;
    s.r = std::fabs(e.sphere->radius) * std::max(scale.x, std::max(scale.y, scale.z));
    half = Vector3(s.r);
  } else {
    s.sphere = false;
    glm::mat3 m = glm::mat3_cast(glm::normalize(r));
    Vector3 size = e.box ? glm::abs(e.box->size) : Vector3(0);
    for (int i = 0; i < 3; ++i) {
      s.u[i] = m[i];
      s.e[i] = size[i] * 0.5f * scale[i];
    }
    for (int k = 0; k < 3; ++k)
      half[k] = std::fabs(s.u[0][k]) * s.e[0] + std::fabs(s.u[1][k]) * s.e[1] + std::fabs(s.u[2][k]) * s.e[2];
  }
  s.lo = s.c - half;
  s.hi = s.c + half;
  return Finite(s.lo) && Finite(s.hi);
}

bool PhysicsWorld::Impl::CurrentShape(ColliderEntry& e) {
  const Collider& c = *e.collider;
  Vector3 size = e.box ? e.box->size : Vector3(0);
  float radius = e.sphere ? e.sphere->radius : 0.0f;
  // Bitwise, so a changed sign of zero or a NaN derives again too.
  if (e.shapeGeneration != 0 && std::memcmp(&e.shapeCenter, &c.center, sizeof(Vector3)) == 0 &&
      std::memcmp(&e.shapeSize, &size, sizeof(Vector3)) == 0 &&
      std::memcmp(&e.shapeRadius, &radius, sizeof(float)) == 0 &&
      c.transform().ChainUnchangedSince(e.shapeGeneration))
    return e.shapeOk;
  e.shapeOk = ComputeShape(e);
  e.shapeGeneration = Transform::poseGeneration();
  e.shapeCenter = c.center;
  e.shapeSize = size;
  e.shapeRadius = radius;
  return e.shapeOk;
}

void PhysicsWorld::Impl::StepContacts() {
  ++stamp;
  // Entries off the candidate list are dead (live false) until switched on again.
  size_t kept = 0;
  for (int s : candidates) {
    ColliderEntry& e = entries[s];
    e.stamp = stamp;
    e.live = e.collider && e.collider->IsLive() && CurrentShape(e);
    // Alive but with a shape that cannot be placed stays: the shape may mend itself.
    if (e.live || (e.collider && e.collider->IsLive())) candidates[kept++] = s;
    else e.candidate = false;
  }
  candidates.resize(kept);
  // Keep last step's order (nearly sorted as things move), drop the dead, add the new.
  size_t k = 0;
  for (int s : order) {
    ColliderEntry& e = entries[s];
    if (e.live && e.orderStamp != stamp) {
      e.orderStamp = stamp;
      order[k++] = s;
    }
  }
  order.resize(k);
  for (int s : candidates) {
    ColliderEntry& e = entries[s];
    if (e.live && e.orderStamp != stamp) {
      e.orderStamp = stamp;
      order.push_back(s);
    }
  }
  for (size_t i = 1; i < order.size(); ++i) {
    int s = order[i];
    float z = entries[s].shape.lo.z;
    size_t j = i;
    while (j > 0 && entries[order[j - 1]].shape.lo.z > z) {
      order[j] = order[j - 1];
      --j;
    }
    order[j] = s;
  }

  // Sweep along z; then the cheap rules (bodies), then the exact volume test.
  cur.clear();
  const size_t n = order.size();
  for (size_t i = 0; i < n; ++i) {
    ColliderEntry& a = entries[order[i]];
    for (size_t j = i + 1; j < n; ++j) {
      ColliderEntry& b = entries[order[j]];
      if (b.shape.lo.z > a.shape.hi.z) break;
      if (b.shape.lo.x > a.shape.hi.x || a.shape.lo.x > b.shape.hi.x) continue;
      if (b.shape.lo.y > a.shape.hi.y || a.shape.lo.y > b.shape.hi.y) continue;
      Rigidbody* ba = BodyOf(a);
      Rigidbody* bb = BodyOf(b);
      if (ba == bb) continue;  // one body, or both without one
      if (!Overlap(a.shape, b.shape)) continue;
      bool aFirst = a.serial < b.serial;
      const ColliderEntry& lo = aFirst ? a : b;
      const ColliderEntry& hi = aFirst ? b : a;
      cur.push_back(Pair{(static_cast<uint64_t>(lo.serial) << 32) | hi.serial,
                         aFirst ? order[i] : order[j], aFirst ? order[j] : order[i]});
    }
  }
  std::sort(cur.begin(), cur.end());

  // Compare with the last step: exits first, then enters, each in join order.
  events.clear();
  enters.clear();
  size_t i = 0, j = 0;
  auto make = [](const Pair& p, bool enter) {
    return ContactEvent{p.slotA, p.slotB, static_cast<uint32_t>(p.key >> 32), static_cast<uint32_t>(p.key),
                        enter};
  };
  while (i < prev.size() || j < cur.size()) {
    if (j == cur.size() || (i < prev.size() && prev[i].key < cur[j].key)) {
      // Ended. Pairs with a collider switched off or gone, or now of one body (the body's
      // object would hear its own collider leave), end silently.
      ContactEvent ev = make(prev[i], false);
      if (SideLive(ev)) {
        Rigidbody* ba = BodyOf(entries[ev.slotA]);
        Rigidbody* bb = BodyOf(entries[ev.slotB]);
        if (ba != bb) events.push_back(ev);
      }
      ++i;
    } else if (i == prev.size() || cur[j].key < prev[i].key) {
      enters.push_back(make(cur[j], true));
      ++j;
    } else {
      ++i;
      ++j;
    }
  }
  events.insert(events.end(), enters.begin(), enters.end());
  prev.swap(cur);

  for (size_t e = 0; e < events.size(); ++e) Deliver(events[e]);
}

void PhysicsWorld::Impl::Deliver(const ContactEvent& ev) {
  for (int side = 0; side < 2; ++side) {
    bool toA = side == 0;
    if (!SideLive(ev)) return;
    Collider* self = toA ? Lookup(ev.slotA, ev.serialA) : Lookup(ev.slotB, ev.serialB);
    GameObject& own = self->gameObject();
    Rigidbody* body = self->attachedRigidbody();
    GameObject* bodyGo = body ? &body->gameObject() : nullptr;
    DeliverTo(own, ev, toA);
    if (bodyGo && bodyGo != &own) DeliverTo(*bodyGo, ev, toA);
  }
}

void PhysicsWorld::Impl::DeliverTo(GameObject& go, const ContactEvent& ev, bool toA) {
  // By index: a callback may add components to this object.
  for (size_t i = 0; i < go.components().size(); ++i) {
    if (!SideLive(ev)) return;
    Component* c = go.components()[i].get();
    if (!ReceiverLive(*c)) continue;
    Collider* other = toA ? Lookup(ev.slotB, ev.serialB) : Lookup(ev.slotA, ev.serialA);
    if (ev.enter)
      c->OnTriggerEnter(*other);
    else
      c->OnTriggerExit(*other);
  }
}

// ---------------------------------------------------------------- Collider

Collider::~Collider() { Leave(); }

Rigidbody* Collider::attachedRigidbody() const { return gameObject().GetComponentInParent<Rigidbody>(); }

bool Collider::IsLive() const { return enabled() && LiveObject(gameObject()); }

void Collider::Join() {
  if (world_) return;
  world_ = &gameObject().engine().physics();
  slot_ = world_->impl().Join(*this);
}

void Collider::Leave() {
  if (!world_) return;
  world_->impl().Leave(slot_);
  world_ = nullptr;
  slot_ = -1;
}

void Collider::Awake() { Join(); }
void Collider::OnEnable() {
  Join();
  if (world_ && slot_ >= 0) world_->impl().MayBeLive(slot_);
}

void Collider::OnDisable() {
  // Switched off: its overlaps end now, without an exit; back on inside a volume, it
  // enters again at the next step.
  if (world_ && slot_ >= 0) world_->impl().Purge(world_->impl().entries[slot_].serial);
}

void Collider::OnDestroy() { Leave(); }

}  // namespace engine
