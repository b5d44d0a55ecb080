// The lean of the upper floors: a per-frame distance threshold, not a speed.
#include "crowd/CrowdTilt.h"

#include <algorithm>
#include <cmath>

#include "crowd/Crowd.h"
#include "crowd/CrowdFormation.h"
#include "platform/core/Engine.h"

namespace {
// Sideways movement per frame above which the floors lean, world units.
constexpr float kLeanThreshold = 0.1f;

// Turns `from` toward `to` by at most `maxDegrees`, along the shorter arc.
engine::Quaternion RotateTowards(engine::Quaternion from, engine::Quaternion to,
                                 float maxDegrees) {
  // q and -q are the same rotation, so the sign is dropped to get the shorter arc; the cap at 1
  // keeps rounding from handing acos a value outside its domain.
  float dot = std::min(1.0f, std::fabs(glm::dot(from, to)));
  float angle = glm::degrees(2.0f * std::acos(dot));
  // Returning the target itself lets a floor settle on it exactly and keeps a zero angle out of
  // the division below; 30 degrees apart with a step of 6 gives a slerp share of 0.2.
  if (angle <= maxDegrees || angle <= 1e-4f) return to;
  return glm::slerp(from, to, maxDegrees / angle);
}

using engine::SameBits;
}  // namespace

void CrowdTilt::TiltFloor(engine::Transform* floor, engine::Quaternion target, float step, Turn& last) {
  if (!floor) return;
  const engine::Quaternion from = floor->localRotation();
  if (!last.valid || !SameBits(last.from, from) || !SameBits(last.to, target) || !SameBits(last.step, step)) {
    engine::Quaternion current = engine::FromEuler(floor->localEulerAngles());
    last = Turn{true, from, target, RotateTowards(current, target, step), step};
  }
  floor->SetLocalRotation(last.result);
}

void CrowdTilt::TiltFloors(float currentX) {
  const float dx = currentX - _lastXPosition;
  float roll = 0;
  if (dx > kLeanThreshold) roll = _crowd->AngleRotateTo();
  else if (dx < -kLeanThreshold) roll = -_crowd->AngleRotateTo();
  // The step is in degrees: a speed of 2 and a frame of 0.02 seconds give 0.4.
  const float step = _crowd->AngleRotateSpeed() * engine::Eng().time.deltaTime * 10.0f;
  if (!_targetValid || !SameBits(_targetRoll, roll)) {
    _target = engine::FromEuler(engine::Vector3(0, 0, roll));
    _targetRoll = roll;
    _targetValid = true;
  }
  if (CrowdFormation* formation = _crowd->Formation()) {
    TiltFloor(formation->SecondFloor(), _target, step, _turns[0]);
    TiltFloor(formation->ThirdFloor(), _target, step, _turns[1]);
  }
  // Stored even without a formation, so that dx stays the distance between two calls.
  _lastXPosition = currentX;
}
