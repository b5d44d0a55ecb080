// Hits on the pile of baskets and the burst that scatters it.
#include "level_objects/Baskets.h"

#include "level_objects/ObstacleBurst.h"

void Baskets::ChildHitObstacle() {
  health -= 1;
  if (health <= 0) LostAllHealth();
}

void Baskets::LostAllHealth() {
  if (hitCollider) hitCollider->gameObject().SetActive(false);
  // Without a burst point the pile bursts from its own centre.
  const engine::Vector3 centre =
      explosionForcePoint ? explosionForcePoint->position() : transform().position();
  for (engine::Rigidbody* body : _basketsRb) BurstBody(body, explosionForce, centre);
}
