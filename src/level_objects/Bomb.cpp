// A bomb's idle loops and its flight into Santa's bag, which explodes the bag.
#include "level_objects/Bomb.h"

#include "characters/SantaBag.h"
#include "flow/Utils.h"
#include "level_objects/IdleLoops.h"
#include "platform/core/Engine.h"

using engine::Vector3;

void Bomb::Start() {
  IdleBounce();
  IdleRotation();
}

void Bomb::IdleBounce() {
  if (!_meshRenderer) return;
  _idleIdleBounceSequence = StartIdleBounce(_idleIdleBounceSequence, _meshRenderer->transform(), bounceYRange,
                                            bounceYDuration, gameObject());
}

void Bomb::IdleRotation() {
  if (!_meshRenderer) return;
  _idleIdleRotationSequence =
      StartIdleRotation(_idleIdleRotationSequence, _meshRenderer->transform(), bounceRotationDuration, gameObject());
}

void Bomb::MoveToSantaBag(SantaBag* santaBag) {
  // Taken at most once, also when two of Santa's colliders touch it in one step.
  if (!santaBag || (collider && !collider->gameObject().activeSelf())) return;
  if (collider) collider->gameObject().SetActive(false);
  engine::Transform& t = transform();
  engine::Transform* opening = santaBag->BagEnterPosition();
  if (opening) t.SetParent(opening, true);
  _idleIdleBounceSequence.Kill();
  _idleIdleRotationSequence.Kill();

  // Unlike a gift, the bomb keeps its size on the way and shrinks only to half inside.
  _moveToBagSequence = Utils::Utils::PrepareSequence(_moveToBagSequence);
  const float d = jumpDurationToBag;
  engine::Sequence& seq = _moveToBagSequence;
  seq.Append(engine::tw::JumpLocal(t, Vector3(0, 0, 0), jumpPowerToBag, 1, d));
  seq.Append(engine::tw::MoveLocalY(t, -0.5f, d * moveInsideBagTime));
  seq.Join(engine::tw::ScaleTo(t, t.localScale() * 0.5f, moveInsideBagTime));
  seq.AppendCallback([santaBag] { santaBag->BombReachBag(); });
  seq.AppendCallback([this] { gameObject().SetActive(false); });
  seq.SetLink(&gameObject());
}
