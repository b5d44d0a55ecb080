// Leans the crowd's upper floors into fast sideways movement and back to upright.
#pragma once

class Crowd;

class CrowdTilt {
 public:
  explicit CrowdTilt(Crowd* crowd) : _crowd(crowd) {}
  // One step of the lean; `currentX` is the crowd's world x this frame.
  void TiltFloors(float currentX);

 private:
  Crowd* _crowd;
  float _lastXPosition = 0;
};
