// Trigger colliders, contact delivery and rigid bodies (Bullet underneath).
#pragma once

#include <memory>

#include "platform/core/GameObject.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;

// A trigger volume; its tag is its object's tag. World pose from its object.
// A collider takes part in contacts while it is enabled and its object is active in
// hierarchy. It joins its engine's world on Awake (or OnEnable) and leaves it on
// OnDestroy; disabling or deactivating it drops its overlaps without an exit.
class Collider : public Component {
 public:
  Collider() = default;
  ~Collider() override;
  Vector3 center{0, 0, 0};  // local offset
  // Body of the nearest ancestor (itself included) carrying a Rigidbody, or null.
  Rigidbody* attachedRigidbody() const;
  const std::string& tag() const { return gameObject().tag(); }
  bool CompareTag(std::string_view t) const { return gameObject().CompareTag(t); }
  // True while the collider can touch others (enabled, active, not being destroyed).
  bool IsLive() const;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend struct ColliderAccess;
  void Join();
  void Leave();
  PhysicsWorld* world_ = nullptr;  // the world this collider is registered with
  int slot_ = -1;                  // its entry in that world
};

class BoxCollider : public Collider {
 public:
  Vector3 size{1, 1, 1};
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
};

// A collider's world-aligned bounds: its box (or its sphere, or for a plain Collider
// the point at its centre) placed through the local poses of its object's chain just
// as the contact step places it, so what overlaps them is what contacts can see.
// Scales are taken as their magnitudes; bounds that are not finite are left so.
struct Bounds {
  Vector3 min{0, 0, 0}, max{0, 0, 0};
};
Bounds WorldBounds(const Collider& c);

enum class ForceMode { Force, Impulse, Acceleration, VelocityChange };

// A Bullet body for the object. Kinematic bodies follow the transform; dynamic ones
// collide with the ground plane (y = 0) and with each other, and write their pose back
// to the transform after every fixed step. Kinematic bodies push nothing: the game's
// colliders are all triggers. The shape is the object's own BoxCollider (else its
// SphereCollider, else a 0.2-unit box), scaled by the object's world scale.
class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;
  bool isKinematic = true;
  bool useGravity = true;
  float mass = 1;
  float drag = 0;
  float angularDrag = 0.05f;

  void SetKinematic(bool k);
  Vector3 velocity() const;
  void SetVelocity(Vector3 v);
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  // Full push at the centre falling to zero at `radius`; the centre is lowered by
  // `upwardsModifier` for the direction only.
  void AddExplosionForce(float force, Vector3 centre, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);
  Vector3 angularVelocity() const;
  // Rebuilds the Bullet shape from the object's collider (after a size change).
  void RefreshShape();

  void Awake() override;
  void OnDestroy() override;
  void OnDisable() override;
  void OnEnable() override;

  struct Impl;
  Impl* impl() { return impl_.get(); }

 private:
  std::unique_ptr<Impl> impl_;
};

// Steps the bodies and reports trigger contacts, once per fixed step.
// Contacts: the overlaps of the step are compared with those of the step before; exits
// are delivered first, then enters, each in the order the colliders joined the world.
// A callback may deactivate, disable or destroy things: before each single call the
// engine checks that both colliders are still live and that the receiving component is
// enabled on an active object, and skips the call otherwise (a collider switched off
// in a callback gets no later event of that step, and never an exit for it). A pair
// that stops qualifying (re-parented under one body) also ends without an exit.
class PhysicsWorld {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;
  void Step(float dt);
  // Overlapping collider pairs after the last step (live ones only).
  int overlapCount() const;
  int colliderCount() const;
  int bodyCount() const;
  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
