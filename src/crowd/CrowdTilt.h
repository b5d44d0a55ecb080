// Leans the crowd's upper floors into fast sideways movement and back to upright.
#pragma once

#include "platform/core/Math.h"

class Crowd;
namespace engine {
class Transform;
}

class CrowdTilt {
 public:
  explicit CrowdTilt(Crowd* crowd) : _crowd(crowd) {}
  // One step of the lean; `currentX` is the crowd's world x this frame.
  void TiltFloors(float currentX);

 private:
  // The last turn of a floor and what it gave: a floor at rest gets the same inputs
  // every frame, and the same inputs give the same bits.
  struct Turn {
    bool valid = false;
    engine::Quaternion from, to, result;
    float step = 0;
  };
  void TiltFloor(engine::Transform* floor, engine::Quaternion target, float step, Turn& last);

  Crowd* _crowd;
  float _lastXPosition = 0;
  Turn _turns[2];
  bool _targetValid = false;
  float _targetRoll = 0;
  engine::Quaternion _target{1, 0, 0, 0};
};
