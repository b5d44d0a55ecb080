// A gate across the road: absorbs a few hits, then spins open for good.
#pragma once

#include "level_objects/IObstacle.h"
#include "level_objects/StrengthLabel.h"
#include "platform/physics/Physics.h"

class Gate : public engine::Component, public IObstacle {
 public:
  int health = 3;                           // hits left
  engine::Collider* hitCollider = nullptr;  // "IObstacle", on a child object
  // Knocks out every child that touches it and never breaks; shown in iron.
  bool unbreakable = false;
  StrengthLabel* strengthLabel = nullptr;   // the hits left, as the player sees them
  int openRotate = 1;                       // full turns per spin cycle
  float openRotateDuration = 0.5f;          // seconds per spin cycle

  void Start() override;
  void ChildHitObstacle() override;

 private:
  void LostAllHealth();
};
