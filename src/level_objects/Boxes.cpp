// Hits on the pile of boxes and the burst that scatters it.
#include "level_objects/Boxes.h"

#include "level_objects/ObstacleBurst.h"

void Boxes::Start() {
  if (strengthLabel) strengthLabel->Show(health, unbreakable, false);
}

void Boxes::ChildHitObstacle() {
  // An unbreakable one knocks the child out and keeps its strength.
  if (unbreakable) return;
  health -= 1;
  if (strengthLabel) strengthLabel->Show(health, false, health <= 0);
  if (health <= 0) LostAllHealth();
}

void Boxes::LostAllHealth() {
  if (hitCollider) hitCollider->gameObject().SetActive(false);
  // Without a burst point the pile bursts from its own centre.
  const engine::Vector3 centre =
      explosionForcePoint ? explosionForcePoint->position() : transform().position();
  for (engine::Rigidbody* body : _boxesRb) BurstBody(body, explosionForce, centre);
}
