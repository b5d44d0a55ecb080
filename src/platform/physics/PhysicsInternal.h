// What the physics files share and no one else sees: the world's state (the trigger
// contacts and the Bullet bodies side by side), a collider's volume for one step and
// the contact records. Included by Physics.cpp, PhysicsContacts.cpp and
// PhysicsBodies.cpp only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-variable"
#include <btBulletDynamicsCommon.h>
#pragma GCC diagnostic pop

#include "platform/physics/Physics.h"

namespace engine {

// Bullet collision groups: dynamic bodies hit the ground and each other.
constexpr int kGroupGround = 1;
constexpr int kGroupDynamic = 2;

// World volume of a collider for one step.
struct WorldShape {
  bool sphere = false;
  Vector3 c{0, 0, 0};
  Vector3 u[3] = {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)};  // unit axes
  float e[3] = {0, 0, 0};  // half extents along u
  float r = 0;
  Vector3 lo{0, 0, 0}, hi{0, 0, 0};  // world AABB
  bool aligned = false;  // a box whose axes are exactly the world's
};

inline bool LiveObject(const GameObject& go) { return go.activeInHierarchy() && !go.isDestroyed(); }

// An object's (first) attached body, for the contact rules.
struct BodyOwnerAccess {
  static Rigidbody*& owner(GameObject& go) { return go.bodyOwner_; }
  static Rigidbody* owner(const GameObject& go) { return go.bodyOwner_; }
};

// Reaches the collider's private membership fields from the world.
struct ColliderAccess {
  static PhysicsWorld*& world(Collider& c) { return c.world_; }
  static int& slot(Collider& c) { return c.slot_; }
};

// What an entry reads where a collider has no such value (a plain Collider).
inline const Vector3 kNoSize{0, 0, 0};
inline const float kNoRadius = 0;

struct ColliderEntry {
  Collider* collider = nullptr;
  const Transform* transform = nullptr;  // the collider's
  const BoxCollider* box = nullptr;
  const SphereCollider* sphere = nullptr;
  // The collider's own size and radius fields (kNoSize / kNoRadius where it has none):
  // read every step without asking which kind it is.
  const Vector3* size = &kNoSize;
  const float* radius = &kNoRadius;
  uint32_t serial = 0;  // join order; 0 = free slot
  uint32_t freshStamp = 0;  // step at which its pairs were tested again (see StepContacts)
  // At the last step; cleared when its pairs are dropped (see Purge), which makes
  // it fresh at the next one.
  bool live = false;
  bool candidate = false;  // in `candidates`
  // The slot, whoever holds it, is in `order` at `pos`: kept when the entry is reset,
  // as the list goes by slot.
  bool inOrder = false;
  int pos = 0;
  bool isLong = false;  // long along z: kept out of the running maximum (see StepContacts)
  // Body of the nearest ancestor with one, as of the body generation it was found at;
  // found again when that changes or the volume is derived again (a changed chain).
  Rigidbody* body = nullptr;
  uint64_t bodyGeneration = 0;
  WorldShape shape;
  // What `shape` was derived from: the pose generation it was read at (0: never) and
  // the collider's own values then; `shapeOk` is the derivation's answer.
  uint64_t shapeGeneration = 0;
  Vector3 shapeCenter{0, 0, 0};
  Vector3 shapeSize{0, 0, 0};
  float shapeRadius = 0;
  bool shapeOk = false;
};

struct Pair {
  uint64_t key;  // lower serial in the high half: sorting gives join order
  int slotA, slotB;
  bool operator<(const Pair& o) const { return key < o.key; }
};

struct ContactEvent {
  int slotA, slotB;
  uint32_t serialA, serialB;
  bool enter;
};

struct PhysicsWorld::Impl {
  explicit Impl(Engine& e);
  ~Impl();

  // --- bodies (PhysicsBodies.cpp) ---
  void AddBody(Rigidbody::Impl* b);
  void RemoveBody(Rigidbody::Impl* b);
  void StepBodies(float dt);
  void DetachBodies();  // when the world goes first

  // --- contacts (PhysicsContacts.cpp) ---
  int Join(Collider& c);
  void Leave(int slot);
  // The collider of `slot` may have come alive (joined or switched on): the step looks at it.
  void MayBeLive(int slot);
  // Drops the pairs of the collider of `slot` (switched off or leaving) without exits.
  void Purge(int slot);
  void StepContacts();
  void ReleaseColliders();  // when the world goes first
  Collider* Lookup(int slot, uint32_t serial) const {
    if (slot < 0 || slot >= static_cast<int>(entries.size())) return nullptr;
    const ColliderEntry& e = entries[slot];
    return e.serial == serial ? e.collider : nullptr;
  }
  // Same answer as Collider::attachedRigidbody, without a cast per component.
  Rigidbody* FindBody(const ColliderEntry& e) const;
  bool ComputeShape(ColliderEntry& e);
  // True when the pose chain and the collider's values are those `shape` was derived from.
  bool ShapeUnchanged(const ColliderEntry& e) const;
  void DeriveShape(ColliderEntry& e);
  // Pair test of two live entries, `a` before `b` in `order`, whose z ranges overlap;
  // a touching pair goes to `found`.
  void TestPair(int slotA, int slotB);
  void TestExactly(int slotA, int slotB);
  // Rebuilds `order` from the live slots (some died or joined) and sorts it whole.
  void RebuildOrder();
  // The insertion sort of `order` by min z, from index `from`; indices past `last`
  // hold settled entries in their sorted order.
  void SortOrder(size_t from, size_t last);
  void ListLongs();  // `longs` from `order`
  void Deliver(const ContactEvent& ev);
  bool SideLive(const ContactEvent& ev) const {
    Collider* a = Lookup(ev.slotA, ev.serialA);
    Collider* b = Lookup(ev.slotB, ev.serialB);
    return a && b && a->IsLive() && b->IsLive();
  }
  void DeliverTo(GameObject& go, const ContactEvent& ev, bool toA);

  // Bullet's world with the ground plane, made when the first dynamic body joins:
  // scratch engines (designer checks, validation) never pay for its pools.
  struct Bullet {
    Bullet();
    ~Bullet();
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
    btStaticPlaneShape groundShape{btVector3(0, 1, 0), 0};
    std::unique_ptr<btRigidBody> ground;
  };
  btDiscreteDynamicsWorld& Dynamics() {
    if (!bullet) bullet.emplace();
    return bullet->dynamics;
  }

  Engine& engine;
  // Made on the first dynamic body; kept in place so making it in play takes no heap block.
  std::optional<Bullet> bullet;
  std::vector<Rigidbody::Impl*> bodies;

  int simulated = 0;  // bodies in the Bullet world

  std::vector<ColliderEntry> entries;
  std::vector<int> freeSlots;
  uint32_t nextSerial = 1;
  uint32_t stamp = 0;  // steps taken
  // Slots that may be live, ascending: the step looks at these only, not at every
  // collider ever joined; one found dead leaves until it is switched on again.
  std::vector<int> candidates;
  std::vector<int> order;  // live slots, sorted by AABB min z (nearly sorted step to step)
  std::vector<Pair> prev, cur;
  // `order`'s AABB min and max z and the running maximum of max z along it, kept
  // index by index with it.
  std::vector<float> orderLo, orderHi, maxHiZ;
  std::vector<int> longs;  // live long slots
  // Work lists of a step: the fresh slots and the pairs found for them.
  std::vector<int> fresh;
  std::vector<Pair> found;
  // Bumped whenever an object's first body changes: every collider's body is looked
  // up again then. Process-wide, like the pose generations.
  static inline uint64_t sBodyGeneration = 1;
  std::vector<ContactEvent> events, enters;
};

}  // namespace engine
