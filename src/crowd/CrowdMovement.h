// Runs the crowd forward along the road and slides it between the three lanes; a
// refused lane change gives a short nudge toward the refused side and back.
#pragma once

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/tween/Tween.h"

namespace Modules {
class LevelManager;
}

class CrowdMovement : public engine::Component {
 public:
  float moveSpeed = 1;            // forward, world units per second
  float slideXSpeed = 1;          // lane change, world units per second
  float trySlideXDistance = 0.5f; // nudge, world units
  float trySlideXTime = 0.1f;     // each half of the nudge, seconds
  float xDistance = 1;            // between neighbouring lane centres, world units

  // Caches the transform, sets lane 1 and builds the lane centres; the argument is unused.
  void Init(Modules::LevelManager* levelManager);
  void StartMove() { _move = true; }
  void StopMove() { _move = false; }
  void SlideLeft();
  void SlideRight();
  void TrySlideLeftAnimation();
  void TrySlideRightAnimation();

  void Update() override;

  // Lane the crowd is in or sliding to: 0 left, 1 middle, 2 right.
  int CurrentLane() const { return _currentX; }
  bool Moving() const { return _move; }
  // Lane centre in world x; 0 before Init.
  float LaneCentre(int lane) const;

 private:
  void RunForward();
  void MoveToNewX();
  void UpdateX(float x);
  void TrySlideAnimation(float offset);

  engine::Transform* _t = nullptr;
  engine::Tween _moveXTween;
  engine::Sequence _trySlide;
  std::vector<float> _xPositions;
  bool _move = false;
  int _currentX = 1;
};
