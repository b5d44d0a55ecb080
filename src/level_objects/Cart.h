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
  // Only for the picture: the drawn model rocks for a moment as the crowd comes near,
  // before the trigger sets the cart rolling. Its colliders are not under it.
  engine::Transform* model = nullptr;
  float wobbleDistance = 13;  // world units along the road between crowd and cart
  float wobbleTime = 0.45f;   // seconds
  float wobbleAngle = 7;      // degrees at the start

  bool _triggered = false;
  engine::Tween _movingTween;

  void Start() override;
  void ChildHitObstacle() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void Update() override;

 private:
  void LostAllHealth();
  void StartMovement();
  engine::Transform* _crowd = nullptr;
  engine::Quaternion _modelRotation{1, 0, 0, 0};
  float _wobbleAge = -1;  // < 0: not started; > wobbleTime: done
};
