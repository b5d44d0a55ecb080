// The burst shared by the obstacles whose pieces fly apart.
#include "level_objects/ObstacleBurst.h"

void BurstBody(engine::Rigidbody* body, float explosionForce, engine::Vector3 centre) {
  if (!body) return;
  body->SetKinematic(false);
  // Radius 5, no lift, a continuous force over one physics step (not an impulse).
  body->AddExplosionForce(explosionForce * 100.0f, centre, 5.0f, 0.0f, engine::ForceMode::Force);
}
