// Crowd follow through the virtual camera rig, and the picture's rise and shake.
#include "ui/VirtualCameraController.h"

#include <algorithm>
#include <cmath>

#include "crowd/Crowd.h"
#include "flow/ReducedMotion.h"
#include "platform/core/Engine.h"

namespace Utils {

VirtualCameraController* VirtualCameraController::_live = nullptr;

void VirtualCameraController::StartFollow(engine::Transform* followTarget, engine::Transform* lookTarget) {
  if (!_virtualCamera) return;
  _virtualCamera->SetFollow(followTarget);
  _virtualCamera->SetLookAt(lookTarget);
  _crowd = followTarget ? followTarget->gameObject().GetComponent<Crowd>() : nullptr;
  _live = this;
}

void VirtualCameraController::OnDestroy() {
  if (_live == this) _live = nullptr;
}

void VirtualCameraController::Shake() {
  if (!_live || ReducedMotion::IsOn()) return;
  _live->_shakeLeft = _live->shakeTime;
  _live->_shakeClock = 0;
  engine::Emit("shake", {{"seconds", std::round(static_cast<double>(_live->shakeTime) * 1000.0) / 1000.0}});
}

void VirtualCameraController::LateUpdate() {
  if (!_virtualCamera) return;
  auto* cam = _virtualCamera->gameObject().GetComponent<engine::Camera>();
  if (!cam) return;
  // Game time: a paused game holds the picture still too.
  const float dt = engine::Eng().time.deltaTime;
  const bool up = _crowd && _crowd->SantaPointFloor() == 1;
  const float step = upperSeatBlendTime > 0 ? dt / upperSeatBlendTime : 1.0f;
  _raise = up ? std::min(1.0f, _raise + step) : std::max(0.0f, _raise - step);
  // Smoothstep: the rise starts and ends gently.
  const float r = _raise * _raise * (3 - 2 * _raise);
  const engine::Transform& t = _virtualCamera->transform();
  engine::Vector3 offset = engine::Vector3(0, upperSeatRise * r, 0) - t.forward() * (upperSeatBack * r);

  if (_shakeLeft > 0) {
    _shakeClock += dt;
    _shakeLeft = std::max(0.0f, _shakeLeft - dt);
    const float fade = shakeTime > 0 ? _shakeLeft / shakeTime : 0.0f;
    // Two unrelated frequencies per axis: a jitter without the game's random numbers.
    const float a = shakeAmplitude * fade;
    const float c = _shakeClock;
    offset += t.right() * (a * std::sin(c * 71.0f)) + t.up() * (a * 0.7f * std::sin(c * 53.0f + 1.3f));
  }
  cam->viewOffset = offset;
  cam->viewPitch = upperSeatPitch * r;
}

}  // namespace Utils
