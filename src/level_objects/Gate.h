// A gate across the road: absorbs a few hits, then spins open for good.
#pragma once

#include "level_objects/IObstacle.h"
#include "platform/physics/Physics.h"

class Gate : public engine::Component, public IObstacle {
 public:
  int health = 3;                           // hits left
  engine::Collider* hitCollider = nullptr;  // "IObstacle", on a child object
  int openRotate = 1;                       // full turns per spin cycle
  float openRotateDuration = 0.5f;          // seconds per spin cycle

  void ChildHitObstacle() override;

 private:
  void LostAllHealth();
};
