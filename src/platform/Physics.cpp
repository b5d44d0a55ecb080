// Trigger contacts (sweep and prune along the road, oriented-box tests) and the Bullet
// bodies that dropped gifts, decoys and obstacle pieces fly with.
#include "platform/Physics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-variable"
#include <btBulletDynamicsCommon.h>
#pragma GCC diagnostic pop

#include "platform/Engine.h"

namespace engine {

namespace {

// Bullet collision groups: dynamic bodies hit the ground and each other.
constexpr int kGroupGround = 1;
constexpr int kGroupDynamic = 2;

constexpr float kDefaultHalfExtent = 0.1f;  // units: shape of a body without a collider

btVector3 ToBt(Vector3 v) { return btVector3(v.x, v.y, v.z); }
Vector3 FromBt(const btVector3& v) {
  return Vector3(static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z()));
}
// Bullet's constructor takes x, y, z, w and glm's takes w first, so the order changes in both
// conversions.
btQuaternion ToBt(Quaternion q) { return btQuaternion(q.x, q.y, q.z, q.w); }
Quaternion FromBt(const btQuaternion& q) {
  return Quaternion(static_cast<float>(q.w()), static_cast<float>(q.x()), static_cast<float>(q.y()),
                    static_cast<float>(q.z()));
}

// World volume of a collider for one step.
struct WorldShape {
  // A sphere uses c and r, a box c, u and e. Both fill lo and hi, which the sweep compares before
  // any exact test.
  bool sphere = false;
  Vector3 c{0, 0, 0};
  Vector3 u[3] = {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)};  // unit axes
  float e[3] = {0, 0, 0};  // half extents along u
  float r = 0;
  Vector3 lo{0, 0, 0}, hi{0, 0, 0};  // world AABB
};

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Separating-axis test of two oriented boxes (15 axes).
bool OverlapBoxBox(const WorldShape& a, const WorldShape& b) {
  constexpr float kEps = 1e-6f;  // keeps near-parallel edge axes from false separation
  // R[i][j] is the part of b's axis j along a's axis i, so the whole test runs in a's frame
  // without turning any corner points.
  float R[3][3], AbsR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      R[i][j] = glm::dot(a.u[i], b.u[j]);
      AbsR[i][j] = std::fabs(R[i][j]) + kEps;
    }
  Vector3 d = b.c - a.c;
  // Centre offset in a's frame. The boxes are apart on an axis when this offset exceeds the sum of
  // both half extents projected on it: with aligned boxes of 1 and 0.5, an offset of 1.6 separates
  // and 1.5 still touches.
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
    // Here the axis is b's own, so the offset is first projected from a's frame onto it.
    if (std::fabs(t[0] * R[0][i] + t[1] * R[1][i] + t[2] * R[2][i]) > ra + rb) return false;
  }
  // Edge-edge axes a.u[i] x b.u[j].
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      // The cross axis is at right angles to a.u[i] and b.u[j], so the extents along those two add
      // nothing. It is not normalised, which is harmless because the offset and both radii carry
      // the same length factor.
      ra = a.e[i1] * AbsR[i2][j] + a.e[i2] * AbsR[i1][j];
      rb = b.e[j1] * AbsR[i][j2] + b.e[j2] * AbsR[i][j1];
      float tl = t[i2] * R[i1][j] - t[i1] * R[i2][j];
      if (std::fabs(tl) > ra + rb) return false;
    }
  }
  return true;
}

// Clamps the sphere's centre into the box to find the box's nearest point. With a box of half
// extent 1 at the origin and a sphere of radius 2 at x = 3, that point is x = 1 and the distance
// 2, which counts as touching. A centre inside the box gives distance 0.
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

bool LiveObject(const GameObject& go) { return go.activeInHierarchy() && !go.isDestroyed(); }

}  // namespace

// Reaches the collider's private membership fields from the world.
struct ColliderAccess {
  // Returned by reference, so that the world's destructor can clear the collider's fields.
  static PhysicsWorld*& world(Collider& c) { return c.world_; }
  static int& slot(Collider& c) { return c.slot_; }
};

// ---------------------------------------------------------------- the world

struct ColliderEntry {
  Collider* collider = nullptr;
  // The casts are made once, in Join. With both pointers null the shape becomes a box of zero
  // size.
  const BoxCollider* box = nullptr;
  const SphereCollider* sphere = nullptr;
  // Slots are reused, so a remembered slot means the same collider only while its serial still
  // matches.
  uint32_t serial = 0;  // join order; 0 = free slot
  uint32_t stamp = 0;   // step of `live` and `shape`
  // Equals the current step once the slot has its place in the sweep order, which keeps a slot
  // from being listed twice.
  uint32_t orderStamp = 0;
  uint32_t bodyStamp = 0;
  bool live = false;
  Rigidbody* body = nullptr;
  WorldShape shape;
};

struct Pair {
  uint64_t key;  // lower serial in the high half: sorting gives join order
  // slotA belongs to the lower serial, whichever collider the sweep met first.
  int slotA, slotB;
  bool operator<(const Pair& o) const { return key < o.key; }
};

struct ContactEvent {
  // Holds slots and serials instead of pointers, because a callback may destroy a collider or add
  // one and move the entries before this event is delivered.
  int slotA, slotB;
  uint32_t serialA, serialB;
  bool enter;
};

struct PhysicsWorld::Impl {
  explicit Impl(Engine& e);
  ~Impl();

  // --- bodies ---
  void AddBody(Rigidbody::Impl* b);
  void RemoveBody(Rigidbody::Impl* b);
  void StepBodies(float dt);

  // --- contacts ---
  int Join(Collider& c);
  void Leave(int slot);
  void Purge(uint32_t serial);
  void StepContacts();
  Collider* Lookup(int slot, uint32_t serial) const {
    if (slot < 0 || slot >= static_cast<int>(entries.size())) return nullptr;
    const ColliderEntry& e = entries[slot];
    // A freed slot has serial 0 and a reused one a newer serial, so a stale pair or event gets
    // null here.
    return e.serial == serial ? e.collider : nullptr;
  }
  // Same answer as Collider::attachedRigidbody, without a cast per component.
  Rigidbody* BodyOf(ColliderEntry& e) {
    // The nearest body up the parent chain is looked up once per step and entry, then reused for
    // each further pair in the sweep.
    if (e.bodyStamp != stamp) {
      e.bodyStamp = stamp;
      e.body = nullptr;
      for (const Transform* t = &e.collider->transform(); t; t = t->parent()) {
        auto it = bodyOwners.find(&t->gameObject());
        if (it != bodyOwners.end()) {
          e.body = it->second;
          break;
        }
      }
    }
    return e.body;
  }
  bool ComputeShape(ColliderEntry& e);
  void Deliver(const ContactEvent& ev);
  // Asked again before each callback, since an earlier one may have switched off or destroyed
  // either collider.
  bool SideLive(const ContactEvent& ev) const {
    Collider* a = Lookup(ev.slotA, ev.serialA);
    Collider* b = Lookup(ev.slotB, ev.serialB);
    return a && b && a->IsLive() && b->IsLive();
  }
  void DeliverTo(GameObject& go, const ContactEvent& ev, bool toA);

  Engine& engine;
  // The order of these members matters: the dynamics world is built from the parts declared above
  // it and is destroyed before them.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
  btStaticPlaneShape groundShape{btVector3(0, 1, 0), 0};
  std::unique_ptr<btRigidBody> ground;
  std::vector<Rigidbody::Impl*> bodies;
  // Object -> its (first) attached body, for the contact rules.
  std::unordered_map<const GameObject*, Rigidbody*> bodyOwners;
  int simulated = 0;  // bodies in the Bullet world

  std::vector<ColliderEntry> entries;
  std::vector<int> freeSlots;
  // Starts at 1 because serial 0 marks a free slot.
  uint32_t nextSerial = 1;
  // Raised before its first use, so the zero stamps of a new entry do not pass for current ones.
  uint32_t stamp = 0;
  std::vector<int> order;  // live slots, sorted by AABB min z (nearly sorted step to step)
  // Both are sorted by key when a step compares them. prev lasts until the next step and is what
  // Purge removes pairs from.
  std::vector<Pair> prev, cur;
  std::vector<ContactEvent> events, enters;
};

// ---------------------------------------------------------------- bodies

struct Rigidbody::Impl {
  explicit Impl(Rigidbody& o) : owner(o) {}
  ~Impl() { Detach(); }

  // The world pointer must be set before Reconcile, which does nothing without it. A second call
  // has no effect.
  void Attach(PhysicsWorld::Impl& w) {
    if (world) return;
    world = &w;
    w.AddBody(this);
    BuildBody();
    Reconcile();
  }
  void Detach() {
    if (!world) return;
    // Leaves Bullet while the world pointer is still set, as this step needs both the world and
    // its counter.
    RemoveFromWorld();
    world->RemoveBody(this);
    world = nullptr;
  }
  bool WantsWorld() const { return owner.enabled() && LiveObject(owner.gameObject()); }

  void BuildShape() {
    Transform& t = owner.transform();
    // A mirrored object has a negative scale; extents need its size without the sign.
    Vector3 s = glm::abs(t.lossyScale());
    // An old compound points at the shape about to be replaced, and Shape() would still prefer it
    // over the new one.
    compound.reset();
    if (auto* box = owner.gameObject().GetComponent<BoxCollider>()) {
      // size is the full edge, hence the half: an edge of 2 at scale 0.5 gives 0.5. A flat edge is
      // raised to 0.005 so that Bullet gets a solid shape.
      Vector3 half = glm::max(glm::abs(box->size) * s * 0.5f, Vector3(0.005f));
      shape = std::make_unique<btBoxShape>(ToBt(half));
      offset = box->center * s;
    } else if (auto* sph = owner.gameObject().GetComponent<SphereCollider>()) {
      // A sphere cannot stretch, so the largest scale counts: radius 0.5 at scale (1, 2, 1) gives
      // 1.
      float r = std::max(std::fabs(sph->radius) * std::max(s.x, std::max(s.y, s.z)), 0.005f);
      shape = std::make_unique<btSphereShape>(r);
      offset = sph->center * s;
    } else {
      shape = std::make_unique<btBoxShape>(btVector3(kDefaultHalfExtent, kDefaultHalfExtent, kDefaultHalfExtent));
      offset = Vector3(0);
    }
    // An off-centre collider becomes a child of a compound so the body's origin stays
    // the object's origin (the pose written back is the object's pose).
    if (glm::dot(offset, offset) > 1e-12f) {
      compound = std::make_unique<btCompoundShape>();
      btTransform local;
      local.setIdentity();
      local.setOrigin(ToBt(offset));
      compound->addChildShape(local, shape.get());
    }
  }
  btCollisionShape* Shape() { return compound ? static_cast<btCollisionShape*>(compound.get()) : shape.get(); }

  void BuildBody() {
    BuildShape();
    // Starts with mass 0 and without a motion state: ApplySettings sets the real mass, and
    // BeforeStep and AfterStep carry the pose between transform and body.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, Shape());
    body = std::make_unique<btRigidBody>(info);
    body->setUserPointer(&owner);
    // Makes the following ApplySettings write all settings, even those equal to the remembered
    // defaults.
    applied = false;
    ApplySettings();
  }

  // Brings Bullet in line with the public fields (they may be written directly).
  void ApplySettings() {
    if (!body) return;
    bool changed = !applied || appliedKinematic != owner.isKinematic || appliedMass != owner.mass ||
                   appliedGravity != owner.useGravity;
    if (changed) {
      bool wasIn = inWorld;
      // Bullet files a body as static or dynamic when it is added, so the body leaves the world
      // while mass and flags change and is added again below.
      if (wasIn) RemoveFromWorld();
      if (owner.isKinematic) {
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setMassProps(0, btVector3(0, 0, 0));
        body->setActivationState(DISABLE_DEACTIVATION);
      } else {
        if (applied && appliedKinematic) {
          // Becoming dynamic: the collider may have changed since the body was made.
          BuildShape();
          body->setCollisionShape(Shape());
        }
        body->setCollisionFlags(body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // Bullet takes mass 0 for a static body, so a mass of zero or less becomes a small
        // positive one.
        float m = owner.mass > 0 ? owner.mass : 1e-3f;
        btVector3 inertia(0, 0, 0);
        Shape()->calculateLocalInertia(m, inertia);
        body->setMassProps(m, inertia);
        body->updateInertiaTensor();
        body->forceActivationState(ACTIVE_TAG);
        // A body that turns dynamic starts from rest; a mere change of mass or gravity keeps its
        // motion.
        if (!applied || appliedKinematic) {
          body->setLinearVelocity(btVector3(0, 0, 0));
          body->setAngularVelocity(btVector3(0, 0, 0));
        }
      }
      if (owner.useGravity) {
        // Clearing the flag is enough: Bullet hands out the world's gravity when the body is added
        // again.
        body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      } else {
        // Without this flag Bullet would put the world's gravity back on the body when it is
        // added.
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
      }
      appliedKinematic = owner.isKinematic;
      appliedMass = owner.mass;
      appliedGravity = owner.useGravity;
      applied = true;
      // Puts back a body that was in the world, with its velocity. A kinematic one stays out, and
      // one that was not in the world is left to Reconcile.
      if (wasIn && !owner.isKinematic) AddToWorld(false);
    }
    if (appliedDrag != owner.drag || appliedAngularDrag != owner.angularDrag) {
      // Bullet's damping d keeps (1 - d)^t of the speed; drag k keeps about e^(-k t).
      auto damping = [](float k) { return k > 0 ? 1.0f - std::exp(-k) : 0.0f; };
      // Drag 2 gives a damping of about 0.865, which leaves 0.135 of the speed after one second,
      // the same as e^-2.
      body->setDamping(damping(owner.drag), damping(owner.angularDrag));
      appliedDrag = owner.drag;
      appliedAngularDrag = owner.angularDrag;
    }
  }

  void PoseFromTransform(bool resetVelocity) {
    Transform& t = owner.transform();
    btTransform tr;
    tr.setOrigin(ToBt(t.position()));
    tr.setRotation(ToBt(glm::normalize(t.rotation())));
    body->setWorldTransform(tr);
    body->setInterpolationWorldTransform(tr);
    if (resetVelocity) {
      body->setLinearVelocity(btVector3(0, 0, 0));
      body->setAngularVelocity(btVector3(0, 0, 0));
      body->setInterpolationLinearVelocity(btVector3(0, 0, 0));
      body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    }
    // Remembered so that BeforeStep can tell a move made by code from the pose the body already
    // has.
    lastPos = t.position();
    lastRot = t.rotation();
  }

  // The body enters at the transform's present pose. resetVelocity is false when it was taken out
  // just to change its settings.
  void AddToWorld(bool resetVelocity) {
    if (inWorld || !body || !world) return;
    PoseFromTransform(resetVelocity);
    world->dynamics.addRigidBody(body.get(), kGroupDynamic, kGroupGround | kGroupDynamic);
    if (!owner.useGravity) body->setGravity(btVector3(0, 0, 0));
    body->activate(true);
    inWorld = true;
    // Counted here and in RemoveFromWorld, each behind its inWorld check, so that StepBodies can
    // skip Bullet when nothing is simulated.
    ++world->simulated;
  }
  void RemoveFromWorld() {
    if (!inWorld) return;
    world->dynamics.removeRigidBody(body.get());
    inWorld = false;
    --world->simulated;
  }
  // Joins or leaves the simulation as the object is activated or deactivated, or the
  // body turns dynamic or kinematic. Kinematic bodies touch nothing in Bullet, so they
  // stay out of its world and simply are where their transform is.
  void Reconcile() {
    if (!world || !body) return;
    // Settings come first. For a body turned dynamic this rebuilds the shape and sets the mass;
    // the lines below then add it at its transform, at rest. For one turned kinematic it has
    // already left the world here.
    ApplySettings();
    bool want = WantsWorld() && !owner.isKinematic;
    if (want && !inWorld) AddToWorld(true);
    if (!want && inWorld) RemoveFromWorld();
  }

  // Before a step: a dynamic body whose transform was moved by code since the last
  // write-back is teleported there.
  void BeforeStep() {
    if (!inWorld) return;
    Transform& t = owner.transform();
    Vector3 p = t.position();
    Quaternion q = t.rotation();
    // Moves under 0.00001 units are ignored as rounding. The absolute dot product is used because
    // q and -q are the same rotation.
    if (SqrDistance(p, lastPos) > 1e-10f || std::fabs(glm::dot(q, lastRot)) < 1.0f - 1e-6f) {
      // The velocity is kept: a moved body flies on from its new place.
      PoseFromTransform(false);
      body->activate(true);
    }
  }
  void AfterStep() {
    if (!inWorld || owner.isKinematic) return;
    const btTransform& tr = body->getWorldTransform();
    Transform& t = owner.transform();
    t.SetPosition(FromBt(tr.getOrigin()));
    t.SetRotation(FromBt(tr.getRotation()));
    // Read back from the transform rather than from Bullet: the detour through a parent's frame
    // may round, and the next BeforeStep would take the difference for a move.
    lastPos = t.position();
    lastRot = t.rotation();
  }

  // Reconciles first, so a force given right after a change of the public fields already reaches a
  // body that is in the world.
  bool Dynamic() {
    Reconcile();
    return body && inWorld && !owner.isKinematic;
  }

  Rigidbody& owner;
  PhysicsWorld::Impl* world = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  Vector3 offset{0, 0, 0};
  bool inWorld = false;
  bool applied = false;
  bool appliedKinematic = true;
  bool appliedGravity = true;
  float appliedMass = 1;
  // Below any drag of zero or more, so the first ApplySettings sets the damping.
  float appliedDrag = -1;
  float appliedAngularDrag = -1;
  Vector3 lastPos{0, 0, 0};
  Quaternion lastRot{1, 0, 0, 0};
};

PhysicsWorld::Impl::Impl(Engine& e) : engine(e) {
  dynamics.setGravity(btVector3(0, -9.81f, 0));
  // The ground is the plane y = 0 facing up, without a transform. Its mass of 0 makes it static.
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &groundShape);
  ground = std::make_unique<btRigidBody>(info);
  dynamics.addRigidBody(ground.get(), kGroupGround, kGroupDynamic);
}

PhysicsWorld::Impl::~Impl() {
  // Bodies and colliders may outlive the world (the engine frees objects last).
  std::vector<Rigidbody::Impl*> left = bodies;
  // Walks a copy, because Detach calls RemoveBody, which erases from bodies.
  for (Rigidbody::Impl* b : left) b->Detach();
  for (ColliderEntry& e : entries)
    if (e.collider) {
      // With the pointer cleared, a collider destroyed later finds no world in Leave and does
      // nothing.
      ColliderAccess::world(*e.collider) = nullptr;
      ColliderAccess::slot(*e.collider) = -1;
    }
  // The ground is declared after the dynamics world and so destroyed before it; it must be taken
  // out first.
  dynamics.removeRigidBody(ground.get());
}

void PhysicsWorld::Impl::AddBody(Rigidbody::Impl* b) {
  bodies.push_back(b);
  // emplace leaves an existing entry alone, so the first body on an object stays its owner.
  bodyOwners.emplace(&b->owner.gameObject(), &b->owner);
}

void PhysicsWorld::Impl::RemoveBody(Rigidbody::Impl* b) {
  bodies.erase(std::remove(bodies.begin(), bodies.end(), b), bodies.end());
  auto it = bodyOwners.find(&b->owner.gameObject());
  if (it != bodyOwners.end() && it->second == &b->owner) {
    bodyOwners.erase(it);
    // A second body on the same object takes over.
    for (Rigidbody::Impl* o : bodies)
      if (&o->owner.gameObject() == &b->owner.gameObject()) {
        bodyOwners.emplace(&o->owner.gameObject(), &o->owner);
        break;
      }
  }
}

void PhysicsWorld::Impl::StepBodies(float dt) {
  for (Rigidbody::Impl* b : bodies) {
    // Catches public fields written directly and objects switched on or off since the last step.
    b->Reconcile();
    b->BeforeStep();
  }
  if (simulated == 0) return;
  // One Bullet step of exactly the fixed step: runs stay reproducible.
  dynamics.stepSimulation(dt, 0, dt);
  for (Rigidbody::Impl* b : bodies) b->AfterStep();
}

// ---------------------------------------------------------------- contacts

int PhysicsWorld::Impl::Join(Collider& c) {
  int slot;
  if (!freeSlots.empty()) {
    slot = freeSlots.back();
    freeSlots.pop_back();
  } else {
    slot = static_cast<int>(entries.size());
    entries.emplace_back();
  }
  ColliderEntry& e = entries[slot];
  e = ColliderEntry{};
  e.collider = &c;
  e.box = dynamic_cast<const BoxCollider*>(&c);
  e.sphere = dynamic_cast<const SphereCollider*>(&c);
  // A reused slot still gets a new serial, so nothing recorded for the earlier collider matches
  // this one.
  e.serial = nextSerial++;
  return slot;
}

void PhysicsWorld::Impl::Leave(int slot) {
  if (slot < 0 || slot >= static_cast<int>(entries.size()) || !entries[slot].collider) return;
  // Must come before the entry is cleared, which loses the serial. The removed pairs end without
  // an exit callback.
  Purge(entries[slot].serial);
  entries[slot] = ColliderEntry{};
  freeSlots.push_back(slot);
}

void PhysicsWorld::Impl::Purge(uint32_t serial) {
  auto involves = [serial](const Pair& p) {
    return static_cast<uint32_t>(p.key >> 32) == serial || static_cast<uint32_t>(p.key) == serial;
  };
  // The erase keeps the remaining pairs sorted, as the comparison in StepContacts needs.
  prev.erase(std::remove_if(prev.begin(), prev.end(), involves), prev.end());
}

// Fills the entry's shape for this step. False means it is not finite, and the collider sits the
// step out.
bool PhysicsWorld::Impl::ComputeShape(ColliderEntry& e) {
  WorldShape& s = e.shape;
  const Collider& c = *e.collider;
  // World frame by composing the local poses up the chain (scale as lossy scale):
  // cheaper than 4x4 products, and exact unless a scaled parent skews a turned child.
  Vector3 p = c.center;
  Quaternion r(1, 0, 0, 0);
  Vector3 scale(1, 1, 1);
  for (const Transform* t = &c.transform(); t; t = t->parent()) {
    // Scale, then turn, then move, from the object up to its root. A centre at z = 1 on an
    // unturned object of scale 2 at x = 5 ends at (5, 0, 2).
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
    // World half size of the turned box: a box of half extents 1 turned 45 degrees about y reaches
    // about 1.41 along x and z.
    for (int k = 0; k < 3; ++k)
      half[k] = std::fabs(s.u[0][k]) * s.e[0] + std::fabs(s.u[1][k]) * s.e[1] + std::fabs(s.u[2][k]) * s.e[2];
  }
  s.lo = s.c - half;
  s.hi = s.c + half;
  // A NaN would make the comparisons of the sort and the sweep meaningless.
  return Finite(s.lo) && Finite(s.hi);
}

// Finds this step's overlapping pairs, compares them by key with those of the last step and
// delivers the differences. The later stages rely on the sorting done by the earlier ones.
void PhysicsWorld::Impl::StepContacts() {
  ++stamp;
  for (ColliderEntry& e : entries) {
    e.stamp = stamp;
    e.live = e.collider && e.collider->IsLive() && ComputeShape(e);
  }
  // Keep last step's order (nearly sorted as things move), drop the dead, add the new.
  size_t k = 0;
  for (int s : order) {
    ColliderEntry& e = entries[s];
    // A slot reused since the last step stays at the old collider's place here; the sort below
    // moves it.
    if (e.live && e.orderStamp != stamp) {
      e.orderStamp = stamp;
      order[k++] = s;
    }
  }
  order.resize(k);
  for (int s = 0; s < static_cast<int>(entries.size()); ++s) {
    ColliderEntry& e = entries[s];
    if (e.live && e.orderStamp != stamp) {
      e.orderStamp = stamp;
      order.push_back(s);
    }
  }
  // Insertion sort: on a nearly sorted list it shifts few entries and costs little more than one
  // pass.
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
      // The order is by low z, so all later boxes start beyond a's end as well: if a ends at z = 2
      // and b starts at 3, a is done.
      if (b.shape.lo.z > a.shape.hi.z) break;
      // x and y are not sorted, so a miss there skips this pair only.
      if (b.shape.lo.x > a.shape.hi.x || a.shape.lo.x > b.shape.hi.x) continue;
      if (b.shape.lo.y > a.shape.hi.y || a.shape.lo.y > b.shape.hi.y) continue;
      Rigidbody* ba = BodyOf(a);
      Rigidbody* bb = BodyOf(b);
      if (ba == bb) continue;  // one body, or both without one
      if (!Overlap(a.shape, b.shape)) continue;
      // Ordering by serial gives the pair the same key in each step, even when the two colliders
      // swap places along the road.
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
  // Both lists are sorted, so one walk finds the differences: with A and B before and B and C now,
  // A has ended, B goes on without a callback and C has begun.
  while (i < prev.size() || j < cur.size()) {
    if (j == cur.size() || (i < prev.size() && prev[i].key < cur[j].key)) {
      // Ended. Pairs with a collider switched off or gone, or now of one body (the body's
      // object would hear its own collider leave), end silently.
      ContactEvent ev = make(prev[i], false);
      // Checked before the entries are used, as either slot may have been freed or reused since
      // the pair was recorded.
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
  // Swapped before delivery: a callback that switches a collider off purges prev, which must by
  // then hold this step's pairs, or the collider would not enter again when switched back on.
  prev.swap(cur);

  for (size_t e = 0; e < events.size(); ++e) Deliver(events[e]);
}

// Tells the side with the lower serial first, then the other. On each side the collider's own
// object hears it before the object of its body.
void PhysicsWorld::Impl::Deliver(const ContactEvent& ev) {
  for (int side = 0; side < 2; ++side) {
    bool toA = side == 0;
    // The first side's callbacks may have ended the contact for the second.
    if (!SideLive(ev)) return;
    Collider* self = toA ? Lookup(ev.slotA, ev.serialA) : Lookup(ev.slotB, ev.serialB);
    GameObject& own = self->gameObject();
    Rigidbody* body = self->attachedRigidbody();
    GameObject* bodyGo = body ? &body->gameObject() : nullptr;
    DeliverTo(own, ev, toA);
    // When the collider sits on the body's own object, that object has already been told and must
    // not hear it twice.
    if (bodyGo && bodyGo != &own) DeliverTo(*bodyGo, ev, toA);
  }
}

void PhysicsWorld::Impl::DeliverTo(GameObject& go, const ContactEvent& ev, bool toA) {
  // By index: a callback may add components to this object.
  for (size_t i = 0; i < go.components().size(); ++i) {
    if (!SideLive(ev)) return;
    Component* c = go.components()[i].get();
    // A component that is switched off is passed over; the contact itself goes on to the others.
    if (!ReceiverLive(*c)) continue;
    Collider* other = toA ? Lookup(ev.slotB, ev.serialB) : Lookup(ev.slotA, ev.serialA);
    if (ev.enter)
      c->OnTriggerEnter(*other);
    else
      c->OnTriggerExit(*other);
  }
}

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(float dt) {
  // Written this way round so that NaN is refused along with zero and negative steps.
  if (!(dt > 0)) return;
  // Bodies move first, so the contacts are tested against the poses just written back.
  impl_->StepBodies(dt);
  impl_->StepContacts();
}

int PhysicsWorld::overlapCount() const { return static_cast<int>(impl_->prev.size()); }
int PhysicsWorld::colliderCount() const {
  return static_cast<int>(impl_->entries.size() - impl_->freeSlots.size());
}
int PhysicsWorld::bodyCount() const { return static_cast<int>(impl_->bodies.size()); }

// ---------------------------------------------------------------- Collider

Collider::~Collider() { Leave(); }

Rigidbody* Collider::attachedRigidbody() const { return gameObject().GetComponentInParent<Rigidbody>(); }

bool Collider::IsLive() const { return enabled() && LiveObject(gameObject()); }

void Collider::Join() {
  // Awake and OnEnable both call this; the second call must not take another slot.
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
void Collider::OnEnable() { Join(); }

void Collider::OnDisable() {
  // Switched off: its overlaps end now, without an exit; back on inside a volume, it
  // enters again at the next step.
  if (world_ && slot_ >= 0) world_->impl().Purge(world_->impl().entries[slot_].serial);
}

void Collider::OnDestroy() { Leave(); }

// ---------------------------------------------------------------- Rigidbody

Rigidbody::Rigidbody() : impl_(std::make_unique<Impl>(*this)) {}
Rigidbody::~Rigidbody() = default;

void Rigidbody::Awake() { impl_->Attach(gameObject().engine().physics().impl()); }
void Rigidbody::OnDestroy() { impl_->Detach(); }
void Rigidbody::OnDisable() { impl_->Reconcile(); }
void Rigidbody::OnEnable() {
  // Covers a component enabled before it was attached. Attach ignores a repeated call.
  if (!impl_->world) Awake();
  impl_->Reconcile();
}

void Rigidbody::SetKinematic(bool k) {
  isKinematic = k;
  impl_->Reconcile();
}

void Rigidbody::RefreshShape() {
  if (!impl_->body) return;
  bool wasIn = impl_->inWorld;
  // The body must be out of Bullet's world while its old shape is destroyed and the new one put in
  // its place.
  if (wasIn) impl_->RemoveFromWorld();
  impl_->BuildShape();
  impl_->body->setCollisionShape(impl_->Shape());
  // Forces mass and inertia to be worked out again from the new shape.
  impl_->applied = false;
  impl_->ApplySettings();
  if (wasIn) impl_->AddToWorld(false);
}

Vector3 Rigidbody::velocity() const {
  return impl_->body ? FromBt(impl_->body->getLinearVelocity()) : Vector3(0);
}

Vector3 Rigidbody::angularVelocity() const {
  return impl_->body ? FromBt(impl_->body->getAngularVelocity()) : Vector3(0);
}

void Rigidbody::SetVelocity(Vector3 v) {
  if (!impl_->Dynamic()) return;
  impl_->body->setLinearVelocity(ToBt(v));
  impl_->body->activate(true);
}

void Rigidbody::AddForce(Vector3 f, ForceMode mode) {
  // Kinematic or inactive bodies ignore forces.
  if (!impl_->Dynamic()) return;
  btRigidBody& b = *impl_->body;
  float m = mass > 0 ? mass : 1e-3f;
  // Bullet divides by the mass, so the two modes meant to ignore mass multiply by it first. At
  // mass 2, an Impulse of 10 adds 5 to the speed and a VelocityChange of 10 adds 10.
  switch (mode) {
    case ForceMode::Force: b.applyCentralForce(ToBt(f)); break;
    case ForceMode::Acceleration: b.applyCentralForce(ToBt(f * m)); break;
    case ForceMode::Impulse: b.applyCentralImpulse(ToBt(f)); break;
    case ForceMode::VelocityChange: b.applyCentralImpulse(ToBt(f * m)); break;
  }
  // A body Bullet has put to sleep would not move until woken.
  b.activate(true);
}

void Rigidbody::AddTorque(Vector3 t, ForceMode mode) {
  if (!impl_->Dynamic()) return;
  btRigidBody& b = *impl_->body;
  switch (mode) {
    case ForceMode::Force:
    case ForceMode::Acceleration: b.applyTorque(ToBt(t)); break;
    case ForceMode::Impulse:
    case ForceMode::VelocityChange: b.applyTorqueImpulse(ToBt(t)); break;
  }
  b.activate(true);
}

void Rigidbody::AddExplosionForce(float force, Vector3 centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
  // Also keeps the division by radius below from meeting zero.
  if (!(radius > 0)) return;
  Vector3 p = transform().position();
  float d = Distance(p, centre);
  if (d >= radius) return;
  // Falls evenly from 1 at the centre to 0 at the radius: 2 units away with radius 5 leaves 0.6,
  // so a force of 1000 pushes with 600.
  float falloff = 1.0f - d / radius;
  // The lowered centre only bends the direction upward; the falloff uses the real one.
  Vector3 from = centre - Vector3(0, upwardsModifier, 0);
  Vector3 dir = p - from;
  float len = glm::length(dir);
  // A body right at the centre has no direction away from it and is pushed straight up.
  dir = len > 1e-6f ? dir / len : Vector3(0, 1, 0);
  AddForce(dir * (force * falloff), mode);
}

}  // namespace engine
