// A cart beside the road that rolls across it when the crowd comes near, knocks
// children out and bursts away when its health runs out.
#pragma once

#include "level_objects/IObstacle.h"
#include "level_objects/StrengthLabel.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Tween.h"

class Cart : public engine::Component, public IObstacle {
 public:
  int health = 3;                           // hits left
  engine::Collider* hitCollider = nullptr;  // "IObstacle", on a child object
  // Knocks out every child that touches it and never breaks; shown in iron.
  bool unbreakable = false;
  StrengthLabel* strengthLabel = nullptr;   // the hits left, as the player sees them
  float explosionForce = 3;                 // the force applied is 100 times this
  float speedOfMovement = 3;                // world units per second
  engine::Transform* objectToMove = nullptr;
  engine::Transform* explosionForcePoint = nullptr;
  engine::Rigidbody* rb = nullptr;

  bool _triggered = false;
  engine::Tween _movingTween;

  void Start() override;
  void ChildHitObstacle() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void LostAllHealth();
  void StartMovement();
};
