// Hits on the gate and the endless spin that opens it.
#include "level_objects/Gate.h"

#include "platform/tween/Tween.h"

void Gate::Start() {
  if (strengthLabel) strengthLabel->Show(health, unbreakable, false);
}

void Gate::ChildHitObstacle() {
  // An unbreakable one knocks the child out and keeps its strength.
  if (unbreakable) return;
  health -= 1;
  if (strengthLabel) strengthLabel->Show(health, false, health <= 0);
  if (health <= 0) LostAllHealth();
}

void Gate::LostAllHealth() {
  if (hitCollider) hitCollider->gameObject().SetActive(false);
  // Each cycle adds whole turns about the local up axis, so restarting is seamless.
  engine::tw::RotateLocal(transform(), engine::Vector3(0, static_cast<float>(openRotate) * 360.0f, 0),
                          openRotateDuration, engine::RotateMode::LocalAxisAdd)
      .SetLoops(-1, engine::LoopType::Restart);
}
