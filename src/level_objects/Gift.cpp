// A gift's idle loops, its flight into Santa's bag and the set-ups for gifts that
// Santa and his bag create.
#include "level_objects/Gift.h"

#include "characters/SantaBag.h"
#include "flow/Utils.h"
#include "level_objects/IdleLoops.h"
#include "level_objects/StoreShelf.h"
#include "platform/core/Engine.h"

using engine::Vector3;

// The solid collider only serves a gift lying on the ground.
void Gift::Awake() {
  if (collisionCollider) collisionCollider->SetEnabled(false);
}

void Gift::Start() {
  if (_spawnedFromSide) return;
  IdleBounce();
  IdleRotation();
}

void Gift::IdleBounce() {
  if (!_meshRenderer) return;
  _idleIdleBounceSequence = StartIdleBounce(_idleIdleBounceSequence, _meshRenderer->transform(), bounceYRange,
                                            bounceYDuration, gameObject());
}

void Gift::IdleRotation() {
  if (!_meshRenderer) return;
  _idleIdleRotationSequence =
      StartIdleRotation(_idleIdleRotationSequence, _meshRenderer->transform(), bounceRotationDuration, gameObject());
}

void Gift::SwitchOffPickup() {
  if (collider) collider->gameObject().SetActive(false);
}

void Gift::KillSequences() {
  _idleIdleBounceSequence.Kill();
  _idleIdleRotationSequence.Kill();
  _moveToBagSequence.Kill();
}

void Gift::MoveToSantaBag(SantaBag* santaBag) {
  // A gift whose pickup volume is off is taken already (or never offered): two of
  // Santa's colliders touching it in one physics step must not count it twice.
  if (!santaBag || (collider && !collider->gameObject().activeSelf())) return;
  SwitchOffPickup();
  engine::Transform& t = transform();
  engine::Transform* opening = santaBag->BagEnterPosition();
  if (opening) t.SetParent(opening, true);
  // The row's heart leaves at the pickup, before the gift reaches the bag.
  if (_shelf) _shelf->GiftCollected(_floor);
  _idleIdleBounceSequence.Kill();
  _idleIdleRotationSequence.Kill();

  _moveToBagSequence = Utils::Utils::PrepareSequence(_moveToBagSequence);
  const Vector3 s = t.localScale();
  const float d = jumpDurationToBag;
  engine::Sequence& seq = _moveToBagSequence;
  seq.Append(engine::tw::JumpLocal(t, Vector3(0, 0, 0), jumpPowerToBag, 1, d));
  seq.Join(engine::tw::ScaleTo(t, s * 1.2f, d * 0.2f));
  // The shrink starts when the growth ends and ends with the jump.
  seq.Insert(d * 0.2f, engine::tw::ScaleTo(t, s * 0.5f, d * 0.8f));
  seq.Append(engine::tw::MoveLocalY(t, -0.5f, d * moveInsideBagTime));
  seq.Join(engine::tw::ScaleTo(t, Vector3(0, 0, 0), moveInsideBagTime));
  seq.AppendCallback([santaBag] { santaBag->GiftReachBag(); });
  seq.AppendCallback([this] { gameObject().SetActive(false); });
  seq.SetLink(&gameObject());
}

void Gift::GiveShelf(StoreShelf* shelf, int floor) {
  _shelf = shelf;
  _floor = floor;
}

void Gift::SpawnedFromBomb() {
  SwitchOffPickup();
  KillSequences();
}

void Gift::SpawnedFromSanta() {
  _spawnedFromSide = true;
  SpawnedFromBomb();
}

void Gift::DropToFloor() {
  _spawnedFromSide = true;
  SwitchOffPickup();
  KillSequences();
  if (collisionCollider) collisionCollider->SetEnabled(true);
  if (!collisionRigidbody) return;
  collisionRigidbody->SetKinematic(false);
  // Diagonally up and forward along the gift's own axes, which follow Santa's facing.
  const engine::Transform& t = transform();
  collisionRigidbody->AddForce(3.0f * t.up() + 3.0f * t.forward(), engine::ForceMode::Impulse);
}
