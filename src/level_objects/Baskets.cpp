// Hits on the pile of baskets and the burst that scatters it.
#include "level_objects/Baskets.h"

#include "level_objects/ObstacleBurst.h"

void Baskets::Start() {
  if (strengthLabel) strengthLabel->Show(health, unbreakable, false);
}

void Baskets::ChildHitObstacle() {
  // An unbreakable one knocks the child out and keeps its strength.
  if (unbreakable) return;
  health -= 1;
  if (strengthLabel) strengthLabel->Show(health, false, health <= 0);
  if (health <= 0) LostAllHealth();
}

void Baskets::LostAllHealth() {
  if (hitCollider) hitCollider->gameObject().SetActive(false);
  // Without a burst point the pile bursts from its own centre.
  const engine::Vector3 centre =
      explosionForcePoint ? explosionForcePoint->position() : transform().position();
  for (engine::Rigidbody* body : _basketsRb) BurstBody(body, explosionForce, centre);
}
