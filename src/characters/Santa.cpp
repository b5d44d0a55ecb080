// Santa on the road and on the crowd: start-up, the ride and its jumps, contact
// routing, pickups and the bomb stun. The hands, the throw and the fall have their
// own files (SantaHands.cpp, SantaFinale.cpp).
#include "characters/Santa.h"

#include "characters/SantaBag.h"
#include "crowd/Crowd.h"
#include "flow/LevelManager.h"
#include "flow/ProgressLineManager.h"
#include "flow/Sounds.h"
#include "flow/Utils.h"
#include "flow/Vibrations.h"
#include "level_objects/Bomb.h"
#include "level_objects/IInteractArea.h"
#include "level_objects/IPickableItem.h"
#include "platform/core/Engine.h"
#include "platform/core/Particles.h"
#include "platform/physics/Physics.h"
#include "ui/Feedback.h"

using engine::Vector3;

namespace {

enum SantaState { kIdle, kJumpToCrowd, kRide, kJumpGround, kFinalIdle, kThrowGift };

engine::AnimatorController MakeSantaController() {
  engine::AnimatorController c;
  c.states.push_back({"Idle", 1.5f, true, 0});
  c.states.push_back({"JumpToCrowd", 0.5f, false, 0});
  // The ride cycle takes its phase from the shared Santa clock.
  c.states.push_back({"Ride", 1.0f, true, Santa::MotionTimeFloat});
  c.states.push_back({"JumpGround", 0.3f, false, 0});
  c.states.push_back({"FinalIdle", 1.5f, true, 0});
  c.states.push_back({"ThrowGift", 0.6f, false, 0});
  c.defaultState = kIdle;
  // Base layer plus one reaching layer per hand (weights set by the hand tweens).
  c.layers = 3;

  auto add = [&c](int from, int to, int trigger, int boolParam, bool boolValue, float exitTime) {
    engine::AnimatorTransition t;
    t.from = from;
    t.to = to;
    t.trigger = trigger;
    t.boolParam = boolParam;
    t.boolValue = boolValue;
    t.exitTime = exitTime;
    c.transitions.push_back(t);
  };
  add(-1, kJumpGround, Santa::JumpGroundTrigger, 0, true, -1);
  add(-1, kThrowGift, Santa::ThrowGiftTrigger, 0, true, -1);
  add(kIdle, kJumpToCrowd, 0, Santa::JumpToCrowdBool, true, -1);
  add(kJumpToCrowd, kRide, 0, 0, true, 1.0f);
  add(kJumpGround, kFinalIdle, 0, 0, true, 1.0f);
  add(kThrowGift, kFinalIdle, 0, 0, true, 1.0f);
  return c;
}

void SetObjectActive(engine::Collider* c, bool active) {
  if (c) c->gameObject().SetActive(active);
}

// The road object behind a tagged trigger sits on the trigger's parent.
template <class T>
T* OnParentOf(engine::Collider& other) {
  engine::Transform* parent = other.transform().parent();
  return parent ? parent->gameObject().GetComponent<T>() : nullptr;
}

}  // namespace

const engine::AnimatorController& Santa::AnimatorSetup() {
  static const engine::AnimatorController controller = MakeSantaController();
  return controller;
}

void Santa::Awake() {
  // Contacts may arrive in the fixed steps before the level manager's Init.
  _t = &transform();
  if (animator) animator->SetController(&AnimatorSetup());
}

void Santa::Init() {
  _t = &transform();
  // Room for every area of the road in each hand's list: entering one in play never grows it.
  const size_t areas = engine::Eng().CountOfType<IInteractArea>();
  _leftSantaInteractAreas.reserve(areas);
  _rightSantaInteractAreas.reserve(areas);
  if (santaBag) {
    engine::Transform& bag = santaBag->transform();
    bag.SetParent(bagPositionOnIdle, true);
    bag.SetLocalPosition(Vector3(0));
    bag.SetLocalEulerAngles(Vector3(0));
  }
  SetObjectActive(idleCollider, true);
  SetObjectActive(runOnCrowdCollider, false);
  SetObjectActive(handLeftCollider, false);
  SetObjectActive(handRightCollider, false);
  if (santaBag) santaBag->Init(this);
}

void Santa::Update() {
  if (animator) animator->SetFloat(MotionTimeFloat, Utils::Utils::MotionTimeForSantaFloor());
}

void Santa::OnTriggerEnter(engine::Collider& other) {
  if (_dead) return;
  if (!_hitByCrowd && other.CompareTag("CrowdCollider")) {
    if (Crowd* crowd = OnParentOf<Crowd>(other)) {
      _crowd = crowd;
      HitByCrowd();
    }
  }
  if (other.CompareTag("InteractArea"))
    if (IInteractArea* area = OnParentOf<IInteractArea>(other)) EnterSantaInteractArea(area);
  if (other.CompareTag("IPickableItem"))
    if (IPickableItem* item = OnParentOf<IPickableItem>(other)) SantaHitPickableItem(item);
}

void Santa::OnTriggerExit(engine::Collider& other) {
  if (_dead) return;
  if (!other.CompareTag("InteractArea")) return;
  if (IInteractArea* area = OnParentOf<IInteractArea>(other)) ExitSantaInteractArea(area);
}

void Santa::HitByCrowd() {
  _hitByCrowd = true;
  SetObjectActive(idleCollider, false);
  SetObjectActive(runOnCrowdCollider, true);
  SetObjectActive(handLeftCollider, true);
  SetObjectActive(handRightCollider, true);
  DropWaitingAreas();
  if (_crowd) _crowd->CrowdHitSanta(this);
}

void Santa::DropWaitingAreas() {
  // Every entry so far came from the waiting volume, and switching it off ends its
  // overlaps without an exit: kept, such an entry would hold a hand up to the finish.
  // The riding volumes enter again whatever they touch.
  if (!_leftSantaInteractAreas.empty()) {
    _leftSantaInteractAreas.clear();
    UpdateHandPosition(&_leftSantaInteractAreas, LeftHandLayer);
  }
  if (!_rightSantaInteractAreas.empty()) {
    _rightSantaInteractAreas.clear();
    UpdateHandPosition(&_rightSantaInteractAreas, RightHandLayer);
  }
}

void Santa::JumpOnCrowdOnHit() {
  if (santaBag) {
    santaBag->transform().SetParent(bagPositionOnCrowd, true);
    santaBag->MoveToIdlePositionOnCrowd(jumpDurationOnStart);
  }
  if (animator) {
    animator->SetBool(JumpToCrowdBool, true);
    engine::tw::DelayedCall(0.15f, [this] { animator->SetBool(JumpToCrowdBool, false); })
        .SetLink(&gameObject());
  }
  engine::tw::JumpLocal(*_t, Vector3(0), jumpPowerOnStart, 1, jumpDurationOnStart)
      .OnComplete([this] { engine::tw::RotateLocal(*_t, Vector3(0), 0.2f); })
      .SetLink(&gameObject());
}

void Santa::JumpOnFloorChanging() {
  // Loose tweens: a floor change during a running jump adds a second jump.
  engine::tw::JumpLocal(*_t, Vector3(0), jumpPowerOnFloorChanging, 1, jumpDurationOnFloorChanging);
  engine::tw::RotateLocal(*_t, Vector3(0), 0.1f);
}

void Santa::SantaHitPickableItem(IPickableItem* item) {
  // Before the pick-up there is no crowd to count through; the contact is ignored.
  if (!_crowd) return;
  if (Modules::LevelManager* level = _crowd->LevelManager())
    if (Modules::ProgressLineManager* progress = level->ProgressLineManager()) progress->GiftCollected(1);
  Vibrations::LightVibration();
  const bool bomb = dynamic_cast<Bomb*>(item) != nullptr;
  // Name and world x before the flight: tools tell from them which lane the item was in.
  const auto* component = dynamic_cast<const engine::Component*>(item);
  engine::Emit("pickup", {{"item", std::string(bomb ? "bomb" : "gift")},
                          {"name", component ? component->gameObject().name() : std::string()},
                          {"x", component ? static_cast<double>(component->transform().position().x) : 0.0}});
  if (component) Feedback::ItemPicked(component->transform().position(), !bomb);
  if (bomb) {
    engine::Eng().audio().Play(Sounds::Bomb);
  } else {
    // The bar has just counted this gift: a step up the ladder while it fills, the
    // bonus once it was already full.
    Modules::LevelManager* level = _crowd->LevelManager();
    const int item = level && level->ProgressLineManager() ? level->ProgressLineManager()->CurrentGiftCountCollected() - 1 : 0;
    const int full = level ? level->GiftMinCountToCollect() : 0;
    if (level && full > 0 && item >= full)
      engine::Eng().audio().Play(Sounds::Bonus, Sounds::BonusPitch(item - full));
    else
      engine::Eng().audio().Play(Sounds::Gift, Sounds::GiftPitch(item));
  }
  item->MoveToSantaBag(santaBag);
}

void Santa::SantaHitBomb() {
  Vibrations::HeavyVibration();
  engine::Eng().audio().Play(Sounds::Burst);
  _santaHitBomb = true;
  if (stunFX) stunFX->Play();
  UpdateHandPosition(nullptr, 0);
  // A second bomb restarts the whole stun.
  CancelInvoke("SantaHitBombCancel");
  Invoke("SantaHitBombCancel", hitImpactDuration);
}

void Santa::SantaHitBombCancel() {
  _santaHitBomb = false;
  if (stunFX) stunFX->Stop();
}

const char* Santa::StateName() const {
  if (_dead) return "dead";
  if (_onFinal) return "final";
  if (!_hitByCrowd) return "waiting";
  return _santaHitBomb ? "stunned" : "riding";
}

float Santa::LeftHandWeight() const { return animator ? animator->GetLayerWeight(LeftHandLayer) : 0.0f; }
float Santa::RightHandWeight() const { return animator ? animator->GetLayerWeight(RightHandLayer) : 0.0f; }
