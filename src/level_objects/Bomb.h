// A trap on the road: idles like a gift, flies into Santa's bag when he touches it
// and makes the bag explode on arrival.
#pragma once

#include "level_objects/IPickableItem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Model.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Tween.h"

class SantaBag;

class Bomb : public engine::Component, public IPickableItem {
 public:
  // Designer values (world units and seconds).
  float bounceYRange = 0.2f;
  float bounceYDuration = 1;
  float bounceRotationDuration = 3;
  float jumpPowerToBag = 0.25f;
  float jumpDurationToBag = 0.25f;
  float moveInsideBagTime = 0.15f;

  // Scene references.
  engine::Collider* collider = nullptr;  // pickup volume on a child object
  engine::Model* _meshRenderer = nullptr;

  engine::Sequence _idleIdleBounceSequence;
  engine::Sequence _idleIdleRotationSequence;
  engine::Sequence _moveToBagSequence;

  void Start() override;
  void MoveToSantaBag(SantaBag* santaBag) override;

 private:
  void IdleBounce();
  void IdleRotation();
};
