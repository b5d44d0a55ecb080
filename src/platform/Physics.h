// Trigger colliders, contact delivery and rigid bodies (Bullet underneath).
#pragma once

#include <memory>

#include "platform/GameObject.h"

namespace engine {

class Rigidbody;

// A trigger volume; its tag is its object's tag. World pose from its object.
class Collider : public Component {
 public:
  Vector3 center{0, 0, 0};  // local offset
  // Body of the nearest ancestor (itself included) carrying a Rigidbody, or null.
  Rigidbody* attachedRigidbody() const;
  const std::string& tag() const { return gameObject().tag(); }
  bool CompareTag(std::string_view t) const { return gameObject().CompareTag(t); }
  void OnDestroy() override;
};

class BoxCollider : public Collider {
 public:
  Vector3 size{1, 1, 1};
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
};

enum class ForceMode { Force, Impulse, Acceleration, VelocityChange };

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
class PhysicsWorld {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld();
  void Step(float dt);
  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
