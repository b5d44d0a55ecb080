// How a level ends for Santa: the landing and gift throws at the finish, and the fall
// with its dropped gifts when the level is lost.
#include "characters/Child.h"
#include "characters/Santa.h"
#include "characters/SantaBag.h"
#include "flow/Sounds.h"
#include "flow/Utils.h"
#include "level_objects/Gift.h"
#include "platform/core/Engine.h"

using engine::Vector3;

namespace {
constexpr float kPopDuration = 0.1f;   // the gift grows out of the bag, seconds
// The gift is spawned this far under the bag's opening and rises by the same distance, so the pop
// ends level with the opening.
constexpr float kPopBelowOpening = 0.5f;
constexpr float kDropBelowOpening = 0.15f;
}  // namespace

// SantaPoint has already put the seat at height 0 and hung Santa under it, so only his drop and
// the bag's change of holder are left to animate.
void Santa::FinalJumpToGround() {
  _onFinal = true;
  if (animator) animator->SetTrigger(JumpGroundTrigger);
  engine::tw::MoveY(*_t, 0, 0.3f);
  if (santaBag) {
    // The holder changes first, because the slide then eases the bag's local position and rotation
    // to zero, measured from the new holder.
    santaBag->transform().SetParent(bagPositionOnIdle, true);
    santaBag->MoveToIdlePositionOnCrowd(0.3f);
  }
}

const engine::Prefab* Santa::GetGift() {
  // The loader refuses a Santa without templates; code-built scenes get no gift.
  if (giftsForChild.empty()) return nullptr;
  // The upper bound is exclusive: three templates give an index of 0, 1 or 2.
  const int i = engine::Eng().random.Range(0, static_cast<int>(giftsForChild.size()));
  return giftsForChild[i];
}

void Santa::ThrowGiftToChild(Child* child) {
  if (!child) return;
  if (animator) animator->SetTrigger(ThrowGiftTrigger);
  engine::Eng().audio().Play(Sounds::Throw);
  engine::tw::LookAt(*_t, child->transform().position(), 0.2f);

  const engine::Prefab* prefab = GetGift();
  if (!prefab || !santaBag || !santaBag->BagEnterPosition()) return;
  const Vector3 o = santaBag->BagEnterPosition()->position();
  engine::GameObject* giftObject =
      engine::Eng().Instantiate(*prefab, Vector3(o.x, o.y - kPopBelowOpening, o.z), _t->rotation());
  if (!giftObject) return;
  Gift* gift = giftObject->GetComponent<Gift>();
  if (gift) gift->SpawnedFromSanta();

  engine::Transform* g = &giftObject->transform();
  // Read before the scale is zeroed, because both growth tweens take their targets from it.
  const Vector3 fullScale = g->localScale();
  g->SetLocalScale(Vector3(0));

  const float d = giftJumpDuration;
  // Each throw keeps its own timeline; every child's throw starts in the same frame.
  engine::Sequence s = engine::tw::NewSequence();
  // With a jump duration of 2 the pop runs to 0.1 s, the catch starts at 0.9, full size is reached
  // at 1.1, and the landing hands the gift over at 2.1.
  s.Append(engine::tw::ScaleTo(*g, fullScale * 0.5f, kPopDuration));
  s.Join(engine::tw::MoveY(*g, g->position().y + kPopBelowOpening, kPopDuration));
  // Hanging the gift on the child before the jump makes local zero the catch point, so the flight
  // follows the child if it moves.
  s.AppendCallback([g, child] { g->SetParent(child->PointForGetGift(), true); });
  s.Append(engine::tw::JumpLocal(*g, Vector3(0), giftJumpPower, 1, d));
  s.Join(engine::tw::ScaleTo(*g, fullScale, d * 0.5f));
  // Times counted from the start of the flight, which follows the pop.
  s.InsertCallback(kPopDuration + d * 0.4f, [child] { child->CatchGift(); });
  s.InsertCallback(kPopDuration + d * 0.1f, [this, g, d] {
    engine::tw::LookAt(*g, _t->position(), d * 0.9f, true);
  });
  s.AppendCallback([child, gift] { child->GetGiftFromSanta(gift); });
  s.SetLink(&gameObject());
}

void Santa::JumpGroundLevelLost() {
  // Must be set before the hands are updated: only the stunned or fallen branch lowers both, and
  // layer 0 would otherwise be ignored.
  _dead = true;
  UpdateHandPosition(nullptr, 0);
  _levelLostSequence = Utils::Utils::PrepareSequence(_levelLostSequence);
  // The timer starts with the fall and lasts as long as the drop, so the gifts spill as Santa
  // reaches the ground.
  _levelLostSequence.AppendCallback([this] {
    engine::tw::DelayedCall(0.3f, [this] { SpawnGiftsOnLevelLost(); }).SetLink(&gameObject());
  });
  _levelLostSequence.Append(engine::tw::MoveY(*_t, 0, 0.3f));
  _levelLostSequence.Join(
      engine::tw::MoveZ(*_t, _t->position().z + moveForwardDistance, moveForwardTime).SetEase(engine::Ease::OutSine));
  if (santaBag)
    _levelLostSequence.Join(engine::tw::RotateLocal(santaBag->transform(), Vector3(45, 0, 0), 0.3f));
  // Appended after the joined moves, so the animator stops when the longest has ended, at 2 s with
  // the default forward time.
  _levelLostSequence.AppendCallback([this] {
    if (animator) animator->SetEnabled(false);
  });
  _levelLostSequence.SetLink(&gameObject());
}

void Santa::SpawnGiftsOnLevelLost() {
  if (!santaBag || !santaBag->BagEnterPosition()) return;
  engine::Engine& eng = engine::Eng();
  for (int i = 0; i < spawnGiftCountOnLose; ++i) {
    const engine::Prefab* prefab = GetGift();
    // No template now means none for the later gifts either, so the loop ends; a failed spawn
    // skips just that gift.
    if (!prefab) return;
    const Vector3 o = santaBag->BagEnterPosition()->position();
    const float r = eng.random.Range(-0.01f, 0.01f);
    engine::GameObject* giftObject =
        eng.Instantiate(*prefab, Vector3(o.x - r, o.y - kDropBelowOpening, o.z), _t->rotation());
    if (!giftObject) continue;
    if (Gift* gift = giftObject->GetComponent<Gift>()) gift->DropToFloor();
  }
}
