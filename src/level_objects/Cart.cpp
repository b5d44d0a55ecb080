// The cart's roll across the road and its burst when its health runs out.
#include "level_objects/Cart.h"

#include "level_objects/ObstacleBurst.h"

#include <cmath>

#include "crowd/Crowd.h"
#include "platform/core/Engine.h"

void Cart::Start() {
  if (strengthLabel) strengthLabel->Show(health, unbreakable, false);
  if (Crowd* crowd = engine::Eng().FindObjectOfType<Crowd>()) _crowd = &crowd->transform();
  if (model) _modelRotation = model->localRotation();
}

void Cart::Update() {
  if (!model || !_crowd || _wobbleAge > wobbleTime) return;
  if (_wobbleAge < 0) {
    const float gap = transform().position().z - _crowd->position().z;
    if (gap > wobbleDistance || gap < 0) return;
    _wobbleAge = 0;
    engine::Emit("wobble", {{"name", gameObject().name()}});
  }
  _wobbleAge += engine::Eng().time.deltaTime;
  if (_wobbleAge > wobbleTime) {
    // Back exactly as it was: the rocking leaves nothing behind.
    model->SetLocalRotation(_modelRotation);
    return;
  }
  // Three rocks, dying away.
  const float k = _wobbleAge / wobbleTime;
  const float degrees = wobbleAngle * (1.0f - k) * std::sin(k * 6.0f * 3.14159265f);
  model->SetLocalRotation(glm::angleAxis(glm::radians(degrees), engine::Vector3(0, 0, 1)) * _modelRotation);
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
