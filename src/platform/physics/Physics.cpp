// The physics world: each fixed step moves the bodies, then reports the trigger
// contacts. The contacts are PhysicsContacts.cpp, the Bullet bodies PhysicsBodies.cpp.
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsInternal.h"

namespace engine {

PhysicsWorld::Impl::Bullet::Bullet() {
  dynamics.setGravity(btVector3(0, -9.81f, 0));
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &groundShape);
  ground = std::make_unique<btRigidBody>(info);
  dynamics.addRigidBody(ground.get(), kGroupGround, kGroupDynamic);
}

PhysicsWorld::Impl::Bullet::~Bullet() { dynamics.removeRigidBody(ground.get()); }

PhysicsWorld::Impl::Impl(Engine& e) : engine(e) {}

PhysicsWorld::Impl::~Impl() {
  // Bodies and colliders may outlive the world (the engine frees objects last).
  DetachBodies();
  ReleaseColliders();
}

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(float dt) {
  if (!(dt > 0)) return;
  impl_->StepBodies(dt);
  impl_->StepContacts();
}

int PhysicsWorld::overlapCount() const { return static_cast<int>(impl_->prev.size()); }
int PhysicsWorld::colliderCount() const {
  return static_cast<int>(impl_->entries.size() - impl_->freeSlots.size());
}
int PhysicsWorld::bodyCount() const { return static_cast<int>(impl_->bodies.size()); }

}  // namespace engine
