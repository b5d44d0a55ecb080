// One gift box: idles on a shelf until Santa takes it, or is made by Santa and his
// bag as a decoy, a thrown gift or a dropped one.
#pragma once

#include "level_objects/IPickableItem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Model.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Tween.h"

class StoreShelf;
class SantaBag;

class Gift : public engine::Component, public IPickableItem {
 public:
  // Designer values (world units and seconds).
  float bounceYRange = 0.5f;
  float bounceYDuration = 0.25f;
  float bounceRotationDuration = 0.25f;
  float jumpPowerToBag = 0.25f;
  float jumpDurationToBag = 0.25f;
  // Shrink time inside the bag; times jumpDurationToBag it is also the sink time.
  float moveInsideBagTime = 0.15f;

  // Template references.
  engine::Collider* collider = nullptr;  // pickup volume on a child object
  engine::Model* _meshRenderer = nullptr;  // the model that bobs and spins
  engine::Collider* collisionCollider = nullptr;
  engine::Rigidbody* collisionRigidbody = nullptr;

  // Run-time state.
  engine::Sequence _idleIdleBounceSequence;
  engine::Sequence _idleIdleRotationSequence;
  engine::Sequence _moveToBagSequence;
  StoreShelf* _shelf = nullptr;
  int _floor = 0;
  bool _spawnedFromSide = false;

  void Awake() override;
  void Start() override;

  void MoveToSantaBag(SantaBag* santaBag) override;
  void GiveShelf(StoreShelf* shelf, int floor);
  void SpawnedFromBomb();
  void SpawnedFromSanta();
  void DropToFloor();

 private:
  void IdleBounce();
  void IdleRotation();
  void SwitchOffPickup();
  void KillSequences();
};
