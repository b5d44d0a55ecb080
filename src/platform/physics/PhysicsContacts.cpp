// Trigger contacts: each collider's world volume (oriented box or sphere), a sweep and
// prune along the road, the exact volume tests, and delivery of the step's exits and
// enters to the components of both sides.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <typeinfo>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsInternal.h"

namespace engine {

namespace {

uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}
constexpr uint32_t kOneBits = 0x3f800000u;  // 1.0f, its only encoding

// Volumes longer than this along z (units) would reach back over many others in
// `order`; the backward scans take them apart (see StepContacts).
constexpr float kLongZ = 8;
constexpr float kNoReach = -std::numeric_limits<float>::infinity();

// Exactly (1, 1, 1).
bool UnitScale(const Vector3& s) {
  return ((Bits(s.x) ^ kOneBits) | (Bits(s.y) ^ kOneBits) | (Bits(s.z) ^ kOneBits)) == 0;
}
// Exactly (1, 0, 0, 0), zeros of either sign.
bool NoTurn(const Quaternion& q) {
  return ((Bits(q.w) ^ kOneBits) | ((Bits(q.x) | Bits(q.y) | Bits(q.z)) << 1)) == 0;
}

Vector3 Abs(Vector3 v) { return Vector3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); }

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

constexpr float kEps = 1e-6f;  // keeps near-parallel edge axes from false separation

// Separating-axis test of two oriented boxes (15 axes).
bool OverlapBoxBox(const WorldShape& a, const WorldShape& b) {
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

// OverlapBoxBox for two boxes along the world axes, the common case: R is then the
// identity, AbsR is kDiag on its diagonal and kEps elsewhere, and t is the offset
// itself but for the sign of a zero. What is left are the same sums of the same
// products; the edge axes of parallel edges (i == j) have tl zero and never separate.
bool OverlapAlignedBoxes(const WorldShape& a, const WorldShape& b) {
  constexpr float kDiag = 1.0f + kEps;
  auto absR = [](int i, int j) { return i == j ? kDiag : kEps; };
  const Vector3 d = b.c - a.c;
  const float t[3] = {d.x, d.y, d.z};
  // Every test below compares some |t[k]| with a sum of non-negative products that
  // holds a.e[k] and b.e[k] times at least 1, so it is no less than a.e[k] + b.e[k]
  // (rounding keeps order): within those on all three axes, no axis separates.
  if (std::fabs(t[0]) <= a.e[0] + b.e[0] && std::fabs(t[1]) <= a.e[1] + b.e[1] && std::fabs(t[2]) <= a.e[2] + b.e[2])
    return true;
  for (int i = 0; i < 3; ++i) {
    float rb = b.e[0] * absR(i, 0) + b.e[1] * absR(i, 1) + b.e[2] * absR(i, 2);
    if (std::fabs(t[i]) > a.e[i] + rb) return false;
  }
  for (int i = 0; i < 3; ++i) {
    float ra = a.e[0] * absR(0, i) + a.e[1] * absR(1, i) + a.e[2] * absR(2, i);
    if (std::fabs(t[i]) > ra + b.e[i]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      if (i == j) continue;
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      float ra = a.e[i1] * absR(i2, j) + a.e[i2] * absR(i1, j);
      float rb = b.e[j1] * absR(i, j2) + b.e[j2] * absR(i, j1);
      // t[i2] * R[i1][j] - t[i1] * R[i2][j], one of the two R being 1, the other 0.
      float tl = j == i1 ? t[i2] : t[i1];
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
  if (a.aligned && b.aligned) return OverlapAlignedBoxes(a, b);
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
    // Colliders join at load; the step's lists get room for one pair a collider then,
    // so a busy step in play does not grow them.
    if (cur.capacity() < entries.size()) {
      size_t n = entries.capacity();
      cur.reserve(n);
      prev.reserve(n);
      found.reserve(n);
      candidates.reserve(n);
      fresh.reserve(n);
      orderLo.reserve(n);
      orderHi.reserve(n);
      maxHiZ.reserve(n);
    }
  }
  ColliderEntry& e = entries[slot];
  const bool inOrder = e.inOrder;
  const int pos = e.pos;
  e = ColliderEntry{};
  e.inOrder = inOrder;
  e.pos = pos;
  e.collider = &c;
  e.transform = &c.transform();
  e.box = dynamic_cast<const BoxCollider*>(&c);
  e.sphere = dynamic_cast<const SphereCollider*>(&c);
  if (e.box) e.size = &e.box->size;
  if (e.sphere) e.radius = &e.sphere->radius;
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
  Purge(slot);
  ColliderEntry& e = entries[slot];
  if (e.candidate) candidates.erase(std::find(candidates.begin(), candidates.end(), slot));
  const bool inOrder = e.inOrder;
  const int pos = e.pos;
  e = ColliderEntry{};
  e.inOrder = inOrder;
  e.pos = pos;
  freeSlots.push_back(slot);
}

void PhysicsWorld::Impl::Purge(int slot) {
  ColliderEntry& e = entries[slot];
  // Its pairs are gone from the list: the next step tests them again, as for one
  // that was not live.
  e.live = false;
  const uint32_t serial = e.serial;
  auto involves = [serial](const Pair& p) {
    return static_cast<uint32_t>(p.key >> 32) == serial || static_cast<uint32_t>(p.key) == serial;
  };
  prev.erase(std::remove_if(prev.begin(), prev.end(), involves), prev.end());
}

Rigidbody* PhysicsWorld::Impl::FindBody(const ColliderEntry& e) const {
  for (const Transform* t = &e.collider->transform(); t; t = t->parent())
    if (Rigidbody* body = BodyOwnerAccess::owner(t->gameObject())) return body;
  return nullptr;
}

namespace {

// Most transforms on a collider's chain neither turn nor scale. Multiplying by a scale
// of exactly 1 changes no bit, so it is skipped. Turning by exactly (1, 0, 0, 0) only
// adds products with zero: the result equals the input but for the sign of a zero, or
// both are not finite; the same holds for the unit axes and the half extents of a
// volume that never turned. A volume is only compared, added and multiplied, so the
// sign of a zero never changes a contact, and a volume that is not finite is not
// placed either way. The contact step and WorldBounds both place volumes here, so the
// bounds a caller reads are those of the very volume the contacts test.
bool PlaceVolume(const Transform& from, Vector3 center, const BoxCollider* box, const SphereCollider* sphere,
                 WorldShape& s) {
  // World frame by composing the local poses up the chain (scale as lossy scale):
  // cheaper than 4x4 products, and exact unless a scaled parent skews a turned child.
  Vector3 p = center;
  Quaternion r(1, 0, 0, 0);
  Vector3 scale(1, 1, 1);
  bool turned = false;
  for (const Transform* t = &from; t; t = t->parent()) {
    const Vector3 ls = t->localScale();
    const Quaternion lr = t->localRotation();
    const bool unit = UnitScale(ls);
    Vector3 q = unit ? p : ls * p;
    if (!NoTurn(lr)) {
      q = lr * q;
      r = lr * r;
      turned = true;
    }
    p = t->localPosition() + q;
    if (!unit) scale = ls * scale;
  }
  // fabs rather than glm::abs (x >= 0 ? x : -x): they differ only in the sign of a
  // zero or a NaN, which changes no contact (see above).
  scale = Abs(scale);
  s.c = p;
  Vector3 half;
  s.aligned = false;
  if (sphere) {
    s.sphere = true;
    s.r = std::fabs(sphere->radius) * std::max(scale.x, std::max(scale.y, scale.z));
    half = Vector3(s.r);
  } else {
    s.sphere = false;
    Vector3 size = box ? Abs(box->size) : Vector3(0);
    for (int i = 0; i < 3; ++i) s.e[i] = size[i] * 0.5f * scale[i];
    if (turned) {
      glm::mat3 m = glm::mat3_cast(glm::normalize(r));
      for (int i = 0; i < 3; ++i) s.u[i] = m[i];
      for (int k = 0; k < 3; ++k)
        half[k] = std::fabs(s.u[0][k]) * s.e[0] + std::fabs(s.u[1][k]) * s.e[1] + std::fabs(s.u[2][k]) * s.e[2];
    } else {
      s.u[0] = Vector3(1, 0, 0);
      s.u[1] = Vector3(0, 1, 0);
      s.u[2] = Vector3(0, 0, 1);
      s.aligned = true;
      half = Vector3(s.e[0], s.e[1], s.e[2]);
    }
  }
  s.lo = s.c - half;
  s.hi = s.c + half;
  return Finite(s.lo) && Finite(s.hi);
}

}  // namespace

Bounds WorldBounds(const Collider& c) {
  // The exact types first: the game's colliders are these two, and typeid is cheaper
  // than a cast that walks the hierarchy.
  const std::type_info& type = typeid(c);
  const BoxCollider* box = type == typeid(BoxCollider) ? static_cast<const BoxCollider*>(&c) : nullptr;
  const SphereCollider* sphere = type == typeid(SphereCollider) ? static_cast<const SphereCollider*>(&c) : nullptr;
  if (!box && !sphere) {
    box = dynamic_cast<const BoxCollider*>(&c);
    sphere = dynamic_cast<const SphereCollider*>(&c);
  }
  WorldShape s;
  PlaceVolume(c.transform(), c.center, box, sphere, s);
  return {s.lo, s.hi};
}

bool PhysicsWorld::Impl::ComputeShape(ColliderEntry& e) {
  return PlaceVolume(*e.transform, e.collider->center, e.box, e.sphere, e.shape);
}

bool PhysicsWorld::Impl::ShapeUnchanged(const ColliderEntry& e) const {
  const Collider& c = *e.collider;
  return e.shapeGeneration != 0 && SameBits(e.shapeCenter, c.center) && SameBits(e.shapeSize, *e.size) &&
         Bits(e.shapeRadius) == Bits(*e.radius) && e.transform->ChainUnchangedSince(e.shapeGeneration);
}

void PhysicsWorld::Impl::DeriveShape(ColliderEntry& e) {
  const Collider& c = *e.collider;
  e.shapeOk = ComputeShape(e);
  e.isLong = e.shape.hi.z - e.shape.lo.z > kLongZ;
  e.shapeGeneration = Transform::poseGeneration();
  e.shapeCenter = c.center;
  e.shapeSize = *e.size;
  e.shapeRadius = *e.radius;
}

namespace {
// One side's x and y ranges and body, read once for a run of pair tests.
struct Reach {
  explicit Reach(const ColliderEntry& e)
      : loX(e.shape.lo.x), hiX(e.shape.hi.x), loY(e.shape.lo.y), hiY(e.shape.hi.y), body(e.body) {}
  float loX, hiX, loY, hiY;
  const Rigidbody* body;
};
// The cheap rules, alike from either side: x and y ranges overlap, and the bodies differ
// (one body, or both without one, never touch).
bool MayTouch(const Reach& r, const ColliderEntry& o) {
  return !(o.shape.lo.x > r.hiX || r.loX > o.shape.hi.x) && !(o.shape.lo.y > r.hiY || r.loY > o.shape.hi.y) &&
         r.body != o.body;
}
}  // namespace

inline void PhysicsWorld::Impl::TestPair(int slotA, int slotB) {
  if (MayTouch(Reach(entries[slotA]), entries[slotB])) TestExactly(slotA, slotB);
}

void PhysicsWorld::Impl::TestExactly(int slotA, int slotB) {
  const ColliderEntry& a = entries[slotA];
  const ColliderEntry& b = entries[slotB];
  if (!Overlap(a.shape, b.shape)) return;
  const bool aFirst = a.serial < b.serial;
  const ColliderEntry& lo = aFirst ? a : b;
  const ColliderEntry& hi = aFirst ? b : a;
  found.push_back(Pair{(static_cast<uint64_t>(lo.serial) << 32) | hi.serial, aFirst ? slotA : slotB,
                       aFirst ? slotB : slotA});
}

// A step's pairs are those of live colliders whose AABBs overlap (closed, on all three
// axes), that belong to different bodies (or one has none) and whose volumes touch,
// the volume test taking the one earlier in `order` first. The answer for a pair can
// only differ from the last step's if one side is fresh: not live at the last step,
// its pairs dropped since, its body changed or its volume derived again. So the pairs
// of two settled sides are kept from the last step and only those of a fresh side are
// tested, which is what a full sweep would find.
void PhysicsWorld::Impl::StepContacts() {
  ++stamp;
  fresh.clear();
  // Entries off the candidate list are dead (live false) until switched on again.
  size_t kept = 0;
  size_t liveInOrder = 0;  // live slots already in `order`
  bool joined = false;     // a live slot not in `order` yet
  // Indices in `order` of the first and last volume derived again.
  size_t firstMoved = std::numeric_limits<size_t>::max(), lastMoved = 0;
  bool lengthChanged = false;  // a volume in `order` became long or short
  const uint64_t bodyGeneration = sBodyGeneration;
  for (int s : candidates) {
    ColliderEntry& e = entries[s];
    if (!e.collider->IsLive()) {
      e.live = false;
      e.candidate = false;
      continue;
    }
    // Alive but with a shape that cannot be placed stays: the shape may mend itself.
    candidates[kept++] = s;
    // Settled: live at the last step (so in `order`) with its pairs kept, its body
    // and volume as they were.
    const bool derived = !ShapeUnchanged(e);
    if (!derived && e.live && e.bodyGeneration == bodyGeneration) {
      ++liveInOrder;
      continue;
    }
    const bool wasLive = e.live;
    const bool wasLong = e.isLong;
    if (derived) DeriveShape(e);
    bool changed = derived;
    if (derived || e.bodyGeneration != bodyGeneration) {
      Rigidbody* was = e.body;
      e.body = FindBody(e);
      e.bodyGeneration = bodyGeneration;
      changed = changed || e.body != was;
    }
    e.live = e.shapeOk;
    if (!e.live) continue;
    if (!e.inOrder) {
      joined = true;
    } else {
      ++liveInOrder;
      if (derived) {
        const size_t p = static_cast<size_t>(e.pos);
        orderLo[p] = e.shape.lo.z;
        orderHi[p] = e.isLong ? kNoReach : e.shape.hi.z;
        firstMoved = std::min(firstMoved, p);
        lastMoved = std::max(lastMoved, p);
        lengthChanged = lengthChanged || e.isLong != wasLong;
      }
    }
    if (!wasLive || changed) {
      e.freshStamp = stamp;
      fresh.push_back(s);
    }
  }
  candidates.resize(kept);
  if (joined || liveInOrder != order.size()) {
    RebuildOrder();
  } else {
    if (firstMoved <= lastMoved) SortOrder(firstMoved, lastMoved);
    if (lengthChanged) ListLongs();
  }

  // The pairs of fresh sides. In `order` (fresh taken by place): each scans forward
  // while the others start within its z reach. Backward, a settled short one reaches
  // the fresh after it whose min z is within its max z, a run of them; it can only do
  // so from where the running maximum of max z reaches the next fresh one, so one walk
  // over those stretches finds them all. The long ones (few) find their run apart.
  found.clear();
  std::sort(fresh.begin(), fresh.end(), [this](int a, int b) { return entries[a].pos < entries[b].pos; });
  const size_t n = order.size();
  const size_t nf = fresh.size();
  size_t walked = 0;  // `order` before this is done; no fresh one lies between it and the next
  for (size_t k = 0; k < nf; ++k) {
    const ColliderEntry& f = entries[fresh[k]];
    const size_t p = static_cast<size_t>(f.pos);
    const float lo = f.shape.lo.z, hi = f.shape.hi.z;
    const Reach reach(f);
    for (size_t j = p + 1; j < n && !(orderLo[j] > hi); ++j)
      if (MayTouch(reach, entries[order[j]])) TestExactly(fresh[k], order[j]);
    const auto from = std::lower_bound(maxHiZ.begin() + static_cast<ptrdiff_t>(std::min(walked, p)),
                                       maxHiZ.begin() + static_cast<ptrdiff_t>(p), lo);
    for (size_t i = static_cast<size_t>(from - maxHiZ.begin()); i < p; ++i) {
      const float reachZ = orderHi[i];  // kNoReach for long ones
      for (size_t m = k; m < nf && !(entries[fresh[m]].shape.lo.z > reachZ); ++m) TestPair(order[i], fresh[m]);
    }
    walked = p + 1;
  }
  for (int g : longs) {
    const ColliderEntry& l = entries[g];
    if (l.freshStamp == stamp) continue;
    size_t m = static_cast<size_t>(std::upper_bound(fresh.begin(), fresh.end(), l.pos,
                                                     [this](int pos, int s) { return pos < entries[s].pos; }) -
                                   fresh.begin());
    for (; m < nf && !(entries[fresh[m]].shape.lo.z > l.shape.hi.z); ++m) TestPair(g, fresh[m]);
  }
  std::sort(found.begin(), found.end());

  // This step's list: last step's pairs of two settled sides, merged with those found.
  cur.clear();
  {
    size_t i = 0, j = 0;
    while (i < prev.size() || j < found.size()) {
      if (j == found.size() || (i < prev.size() && prev[i].key < found[j].key)) {
        const Pair& p = prev[i++];
        const ColliderEntry& a = entries[p.slotA];
        const ColliderEntry& b = entries[p.slotB];
        if (a.live && b.live && a.freshStamp != stamp && b.freshStamp != stamp) cur.push_back(p);
      } else {
        cur.push_back(found[j++]);
      }
    }
  }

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
      // object would hear its own collider leave), end silently. A side still live was
      // looked at this step, so its body is this step's.
      ContactEvent ev = make(prev[i], false);
      if (SideLive(ev) && entries[ev.slotA].body != entries[ev.slotB].body) events.push_back(ev);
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

void PhysicsWorld::Impl::RebuildOrder() {
  // Keep last step's order (nearly sorted as things move), drop the dead, add the new.
  size_t k = 0;
  for (int s : order) {
    ColliderEntry& e = entries[s];
    if (e.live) order[k++] = s;
    else e.inOrder = false;
  }
  order.resize(k);
  for (int s : candidates) {
    ColliderEntry& e = entries[s];
    if (e.live && !e.inOrder) {
      e.inOrder = true;
      order.push_back(s);
    }
  }
  const size_t n = order.size();
  orderLo.resize(n);
  orderHi.resize(n);
  maxHiZ.resize(n);
  for (size_t i = 0; i < n; ++i) {
    ColliderEntry& e = entries[order[i]];
    e.pos = static_cast<int>(i);
    orderLo[i] = e.shape.lo.z;
    orderHi[i] = e.isLong ? kNoReach : e.shape.hi.z;
  }
  SortOrder(0, n);
  ListLongs();
}

void PhysicsWorld::Impl::ListLongs() {
  longs.clear();
  for (int s : order)
    if (entries[s].isLong) longs.push_back(s);
}

// Entries before `from` kept their min z and are sorted; so are those past `last`, and
// once one of those is in place the rest are too. The running maximum of max z changes
// from the first index touched, and past the last one only until it meets its old value.
void PhysicsWorld::Impl::SortOrder(size_t from, size_t last) {
  const size_t n = order.size();
  size_t touchedFrom = from, touchedTo = last;
  for (size_t i = std::max<size_t>(from, 1); i < n; ++i) {
    const float z = orderLo[i];
    if (!(orderLo[i - 1] > z)) {
      if (i > last) break;
      continue;
    }
    const int s = order[i];
    const float h = orderHi[i];
    size_t j = i;
    do {
      order[j] = order[j - 1];
      orderLo[j] = orderLo[j - 1];
      orderHi[j] = orderHi[j - 1];
      entries[order[j]].pos = static_cast<int>(j);
      --j;
    } while (j > 0 && orderLo[j - 1] > z);
    order[j] = s;
    orderLo[j] = z;
    orderHi[j] = h;
    entries[s].pos = static_cast<int>(j);
    touchedFrom = std::min(touchedFrom, j);
    touchedTo = std::max(touchedTo, i);
  }
  float reach = touchedFrom > 0 ? maxHiZ[touchedFrom - 1] : kNoReach;
  for (size_t k = touchedFrom; k < n; ++k) {
    reach = std::max(reach, orderHi[k]);
    if (k > touchedTo && Bits(reach) == Bits(maxHiZ[k])) break;
    maxHiZ[k] = reach;
  }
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
  if (world_ && slot_ >= 0) world_->impl().Purge(slot_);
}

void Collider::OnDestroy() { Leave(); }

}  // namespace engine
