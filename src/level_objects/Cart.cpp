// The cart's roll across the road and its burst when its health runs out.
#include "level_objects/Cart.h"

#include "level_objects/ObstacleBurst.h"

void Cart::Start() {
  if (strengthLabel) strengthLabel->Show(health, unbreakable, false);
}

void Cart::ChildHitObstacle() {
  // An unbreakable one knocks the child out and keeps its strength.
  if (unbreakable) return;
  health -= 1;
  if (strengthLabel) strengthLabel->Show(health, false, health <= 0);
  if (health <= 0) LostAllHealth();
}

void Cart::LostAllHealth() {
  // The roll stops where it is before the cart flies off.
  _movingTween.Kill();
  if (hitCollider) hitCollider->SetEnabled(false);
  const engine::Vector3 centre =
      explosionForcePoint ? explosionForcePoint->position() : transform().position();
  BurstBody(rb, explosionForce, centre);
}

void Cart::OnTriggerEnter(engine::Collider& other) {
  if (_triggered || !other.CompareTag("CrowdCollider")) return;
  _triggered = true;
  StartMovement();
}

void Cart::StartMovement() {
  if (!objectToMove) return;
  // To the mirror position across the road's centre line, at a fixed speed.
  const float x = objectToMove->position().x;
  _movingTween = engine::tw::MoveX(*objectToMove, -x, speedOfMovement)
                     .SetSpeedBased()
                     .SetEase(engine::Ease::InOutSine);
}
