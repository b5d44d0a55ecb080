// Smoothed follow along the road: only z closes; x, y and rotation stay.
#include "ui/CameraController.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace Utils {

void CameraController::Init() { _t = &transform(); }

void CameraController::StartFollow(engine::Transform* target) {
  _target = target;
  _canFollow = true;
}

void CameraController::LateUpdate() {
  if (!_canFollow || !_t || !_target) return;
  engine::Vector3 p = _t->position();
  const float targetZ = _target->position().z;
  // Scaled frame time: the camera stands still while the game is paused.
  const float f = std::clamp(smoothSpeed * engine::Eng().time.deltaTime, 0.0f, 1.0f);
  _t->SetPosition(engine::Vector3(p.x, p.y, p.z + (targetZ - p.z) * f));
}

}  // namespace Utils
