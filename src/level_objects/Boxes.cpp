// Hits on the pile of boxes and the burst that scatters it.
#include "level_objects/Boxes.h"

#include "level_objects/ObstacleBurst.h"

void Boxes::ChildHitObstacle() {
  health -= 1;
  if (health <= 0) LostAllHealth();
}

void Boxes::LostAllHealth() {
  if (hitCollider) hitCollider->gameObject().SetActive(false);
  // Without a burst point the pile bursts from its own centre.
  const engine::Vector3 centre =
      explosionForcePoint ? explosionForcePoint->position() : transform().position();
  for (engine::Rigidbody* body : _boxesRb) BurstBody(body, explosionForce, centre);
}
