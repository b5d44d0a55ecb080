// Rigid bodies on Bullet: the shape from the object's collider, kinematic and
// dynamic modes, the pose written back after each step, forces and the explosion push.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsInternal.h"

namespace engine {

namespace {

constexpr float kDefaultHalfExtent = 0.1f;  // units: shape of a body without a collider

btVector3 ToBt(Vector3 v) { return btVector3(v.x, v.y, v.z); }
Vector3 FromBt(const btVector3& v) {
  return Vector3(static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z()));
}
btQuaternion ToBt(Quaternion q) { return btQuaternion(q.x, q.y, q.z, q.w); }
Quaternion FromBt(const btQuaternion& q) {
  return Quaternion(static_cast<float>(q.w()), static_cast<float>(q.x()), static_cast<float>(q.y()),
                    static_cast<float>(q.z()));
}

}  // namespace

struct Rigidbody::Impl {
  explicit Impl(Rigidbody& o) : owner(o) {}
  ~Impl() { Detach(); }

  void Attach(PhysicsWorld::Impl& w) {
    if (world) return;
    world = &w;
    w.AddBody(this);
    BuildBody();
    Reconcile();
  }
  void Detach() {
    if (!world) return;
    RemoveFromWorld();
    world->RemoveBody(this);
    world = nullptr;
  }
  bool WantsWorld() const { return owner.enabled() && LiveObject(owner.gameObject()); }

  void BuildShape() {
    Transform& t = owner.transform();
    Vector3 s = glm::abs(t.lossyScale());
    compound.reset();
    if (auto* box = owner.gameObject().GetComponent<BoxCollider>()) {
      Vector3 half = glm::max(glm::abs(box->size) * s * 0.5f, Vector3(0.005f));
      shape = std::make_unique<btBoxShape>(ToBt(half));
      offset = box->center * s;
    } else if (auto* sph = owner.gameObject().GetComponent<SphereCollider>()) {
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
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, Shape());
    body = std::make_unique<btRigidBody>(info);
    body->setUserPointer(&owner);
    applied = false;
    NoteIdle();
    ApplySettings();
  }

  // Brings Bullet in line with the public fields (they may be written directly).
  void ApplySettings() {
    if (!body) return;
    bool changed = !applied || appliedKinematic != owner.isKinematic || appliedMass != owner.mass ||
                   appliedGravity != owner.useGravity;
    if (changed) {
      bool wasIn = inWorld;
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
        float m = owner.mass > 0 ? owner.mass : 1e-3f;
        btVector3 inertia(0, 0, 0);
        Shape()->calculateLocalInertia(m, inertia);
        body->setMassProps(m, inertia);
        body->updateInertiaTensor();
        body->forceActivationState(ACTIVE_TAG);
        if (!applied || appliedKinematic) {
          body->setLinearVelocity(btVector3(0, 0, 0));
          body->setAngularVelocity(btVector3(0, 0, 0));
        }
      }
      if (owner.useGravity) {
        body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      } else {
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
      }
      appliedKinematic = owner.isKinematic;
      appliedMass = owner.mass;
      appliedGravity = owner.useGravity;
      applied = true;
      if (wasIn && !owner.isKinematic) AddToWorld(false);
      NoteIdle();
    }
    if (appliedDrag != owner.drag || appliedAngularDrag != owner.angularDrag) {
      // Bullet's damping d keeps (1 - d)^t of the speed; drag k keeps about e^(-k t).
      auto damping = [](float k) { return k > 0 ? 1.0f - std::exp(-k) : 0.0f; };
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
    lastPos = t.position();
    lastRot = t.rotation();
  }

  void AddToWorld(bool resetVelocity) {
    if (inWorld || !body || !world) return;
    PoseFromTransform(resetVelocity);
    world->Dynamics().addRigidBody(body.get(), kGroupDynamic, kGroupGround | kGroupDynamic);
    if (!owner.useGravity) body->setGravity(btVector3(0, 0, 0));
    body->activate(true);
    inWorld = true;
    ++world->simulated;
    NoteIdle();
  }
  void RemoveFromWorld() {
    if (!inWorld) return;
    world->Dynamics().removeRigidBody(body.get());
    inWorld = false;
    --world->simulated;
    NoteIdle();
  }
  // Kinematic and out of Bullet with its settings applied: a step has nothing to do
  // for it while it stays kinematic.
  void NoteIdle() { idle = !inWorld && applied && appliedKinematic; }
  // Joins or leaves the simulation as the object is activated or deactivated, or the
  // body turns dynamic or kinematic. Kinematic bodies touch nothing in Bullet, so they
  // stay out of its world and simply are where their transform is.
  void Reconcile() {
    if (!world || !body) return;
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
    if (SqrDistance(p, lastPos) > 1e-10f || std::fabs(glm::dot(q, lastRot)) < 1.0f - 1e-6f) {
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
    lastPos = t.position();
    lastRot = t.rotation();
  }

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
  bool idle = false;  // see NoteIdle
  bool appliedGravity = true;
  float appliedMass = 1;
  float appliedDrag = -1;
  float appliedAngularDrag = -1;
  Vector3 lastPos{0, 0, 0};
  Quaternion lastRot{1, 0, 0, 0};
};

void PhysicsWorld::Impl::AddBody(Rigidbody::Impl* b) {
  bodies.push_back(b);
  Rigidbody*& owner = BodyOwnerAccess::owner(b->owner.gameObject());
  if (!owner) {
    owner = &b->owner;
    ++sBodyGeneration;
  }
}

void PhysicsWorld::Impl::RemoveBody(Rigidbody::Impl* b) {
  bodies.erase(std::remove(bodies.begin(), bodies.end(), b), bodies.end());
  Rigidbody*& owner = BodyOwnerAccess::owner(b->owner.gameObject());
  if (owner != &b->owner) return;
  owner = nullptr;
  ++sBodyGeneration;
  // A second body on the same object takes over.
  for (Rigidbody::Impl* o : bodies)
    if (&o->owner.gameObject() == &b->owner.gameObject()) {
      owner = &o->owner;
      break;
    }
}

void PhysicsWorld::Impl::StepBodies(float dt) {
  for (Rigidbody::Impl* b : bodies) {
    // Most bodies are kinematic and stay out of Bullet: settings written while kinematic
    // are applied when the body turns dynamic, so there is nothing to do until then.
    if (b->idle && b->owner.isKinematic) continue;
    b->Reconcile();
    b->BeforeStep();
  }
  if (simulated == 0) return;
  // One Bullet step of exactly the fixed step: runs stay reproducible.
  Dynamics().stepSimulation(dt, 0, dt);
  for (Rigidbody::Impl* b : bodies) b->AfterStep();
}

void PhysicsWorld::Impl::DetachBodies() {
  // From a copy: each Detach takes its body off `bodies`.
  std::vector<Rigidbody::Impl*> left = bodies;
  for (Rigidbody::Impl* b : left) b->Detach();
}

Rigidbody::Rigidbody() : impl_(std::make_unique<Impl>(*this)) {}
Rigidbody::~Rigidbody() = default;

void Rigidbody::Awake() { impl_->Attach(gameObject().engine().physics().impl()); }
void Rigidbody::OnDestroy() { impl_->Detach(); }
void Rigidbody::OnDisable() { impl_->Reconcile(); }
void Rigidbody::OnEnable() {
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
  if (wasIn) impl_->RemoveFromWorld();
  impl_->BuildShape();
  impl_->body->setCollisionShape(impl_->Shape());
  impl_->applied = false;
  impl_->NoteIdle();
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
  switch (mode) {
    case ForceMode::Force: b.applyCentralForce(ToBt(f)); break;
    case ForceMode::Acceleration: b.applyCentralForce(ToBt(f * m)); break;
    case ForceMode::Impulse: b.applyCentralImpulse(ToBt(f)); break;
    case ForceMode::VelocityChange: b.applyCentralImpulse(ToBt(f * m)); break;
  }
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
  if (!(radius > 0)) return;
  Vector3 p = transform().position();
  float d = Distance(p, centre);
  if (d >= radius) return;
  float falloff = 1.0f - d / radius;
  // The lowered centre only bends the direction upward; the falloff uses the real one.
  Vector3 from = centre - Vector3(0, upwardsModifier, 0);
  Vector3 dir = p - from;
  float len = glm::length(dir);
  dir = len > 1e-6f ? dir / len : Vector3(0, 1, 0);
  AddForce(dir * (force * falloff), mode);
}

}  // namespace engine