// A pile of baskets on the road: absorbs a few hits, then bursts apart.
#pragma once

#include <vector>

#include "level_objects/IObstacle.h"
#include "level_objects/StrengthLabel.h"
#include "platform/physics/Physics.h"

class Baskets : public engine::Component, public IObstacle {
 public:
  int health = 3;                           // hits left
  engine::Collider* hitCollider = nullptr;  // "IObstacle", on a child object
  // Knocks out every child that touches it and never breaks; shown in iron.
  bool unbreakable = false;
  StrengthLabel* strengthLabel = nullptr;   // the hits left, as the player sees them
  float explosionForce = 3;                 // the force applied is 100 times this
  std::vector<engine::Rigidbody*> _basketsRb;
  engine::Transform* explosionForcePoint = nullptr;

  void Start() override;
  void ChildHitObstacle() override;

 private:
  void LostAllHealth();
};
