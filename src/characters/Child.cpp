// One child of the crowd: skins, shared run clocks, moves between points, the
// obstacle knock-out and the run to the final place.
#include "characters/Child.h"

#include "crowd/Crowd.h"
#include "flow/Sounds.h"
#include "flow/Utils.h"
#include "flow/Vibrations.h"
#include "level_objects/Gift.h"
#include "level_objects/Heart.h"
#include "level_objects/IObstacle.h"
#include "platform/core/Engine.h"
#include "ui/Feedback.h"
#include "platform/core/Model.h"
#include "platform/core/Particles.h"
#include "platform/physics/Physics.h"

using engine::Vector3;

namespace {

// States of the child's animator, by index into the controller's state list.
enum ChildState {
  kIdle, kRun, kRunWithSanta, kJumpUp, kStartOnSecondFloor, kRunSecondFloor,
  kRunSecondFloorWithSanta, kJumpDown, kFinalRun, kHitObstacle, kFinalIdle, kTakeGift,
  kHoldGift, kSad,
};

engine::AnimatorController MakeChildController() {
  engine::AnimatorController c;
  auto state = [&c](const char* name, float length, bool loop, int timeParam = 0) {
    c.states.push_back({name, length, loop, timeParam});
  };
  // Order must follow ChildState. The run cycles take their phase from the shared
  // floor clocks so that every child of a floor runs in step.
  state("Idle", 1.0f, true);
  state("Run", 1.0f, true, Child::MotionTimeFirstFloorFloat);
  state("RunWithSanta", 1.0f, true, Child::MotionTimeFirstFloorFloat);
  state("JumpUp", 0.5f, false);
  state("StartOnSecondFloor", 0.5f, false);
  state("RunSecondFloor", 1.0f, true, Child::MotionTimeSecondFloorFloat);
  state("RunSecondFloorWithSanta", 1.0f, true, Child::MotionTimeSecondFloorFloat);
  state("JumpDown", 0.5f, false);
  state("FinalRun", 0.6f, true);
  state("HitObstacle", 0.8f, false);
  state("FinalIdle", 1.5f, true);
  state("TakeGift", 0.6f, false);
  state("HoldGift", 1.5f, true);
  state("Sad", 1.5f, true);
  c.defaultState = kIdle;

  auto onTrigger = [&c](int to, int trigger) {
    engine::AnimatorTransition t;
    t.from = -1;
    t.to = to;
    t.trigger = trigger;
    c.transitions.push_back(t);
  };
  auto onBool = [&c](int from, int to, int param, bool value) {
    engine::AnimatorTransition t;
    t.from = from;
    t.to = to;
    t.boolParam = param;
    t.boolValue = value;
    c.transitions.push_back(t);
  };
  auto onExit = [&c](int from, int to) {
    engine::AnimatorTransition t;
    t.from = from;
    t.to = to;
    t.exitTime = 1.0f;
    c.transitions.push_back(t);
  };
  // Triggers interrupt whatever runs; the knock-out and the finale come first.
  onTrigger(kHitObstacle, Child::HitObstacleTrigger);
  onTrigger(kFinalRun, Child::FinalRunTrigger);
  onTrigger(kFinalIdle, Child::FinalIdleTrigger);
  onTrigger(kTakeGift, Child::TakeGiftTrigger);
  onTrigger(kSad, Child::SadTrigger);
  onTrigger(kJumpUp, Child::JumpUpTrigger);
  onTrigger(kStartOnSecondFloor, Child::StartOnSecondFloorTrigger);
  onTrigger(kJumpDown, Child::JumpDownTrigger);
  // Landings pick the run of the floor the child arrived on.
  onExit(kJumpUp, kRunSecondFloor);
  onExit(kStartOnSecondFloor, kRunSecondFloor);
  onExit(kJumpDown, kRun);
  onExit(kTakeGift, kHoldGift);
  onBool(kIdle, kRun, Child::RunBool, true);
  onBool(kRun, kRunWithSanta, Child::RunWithSantaBool, true);
  onBool(kRunWithSanta, kRun, Child::RunWithSantaBool, false);
  onBool(kRunSecondFloor, kRunSecondFloorWithSanta, Child::RunWithSantaBool, true);
  onBool(kRunSecondFloorWithSanta, kRunSecondFloor, Child::RunWithSantaBool, false);
  return c;
}

}  // namespace

const engine::AnimatorController& Child::AnimatorSetup() {
  static const engine::AnimatorController controller = MakeChildController();
  return controller;
}

void Child::Awake() {
  _t = &transform();
  if (animator) animator->SetController(&AnimatorSetup());
}

void Child::Init(int skin) {
  if (inCrowdCollider) inCrowdCollider->SetEnabled(false);
  _t = &transform();
  for (engine::Model* s : childsSkins)
    if (s) s->gameObject().SetActive(false);
  const int count = static_cast<int>(childsSkins.size());
  if (count == 0) return;
  if (skin < 0) skin = engine::Eng().random.Range(0, count);
  // The callers pass -1 or a listed index; an index past the list shows the last skin.
  if (skin >= count) skin = count - 1;
  if (childsSkins[skin]) childsSkins[skin]->gameObject().SetActive(true);
}

void Child::Update() {
  if (!animator) return;
  animator->SetFloat(MotionTimeFirstFloorFloat, Utils::Utils::MotionTimeForChildFirstFloor());
  animator->SetFloat(MotionTimeSecondFloorFloat, Utils::Utils::MotionTimeForChildSecondFloor());
}

void Child::SetTrigger(int id) {
  if (animator) animator->SetTrigger(id);
}

void Child::JoinedCrowd(Crowd* crowd) {
  _crowd = crowd;
  if (inCrowdCollider) inCrowdCollider->SetEnabled(true);
}

void Child::LeftCrowd() {
  _crowd = nullptr;
  if (inCrowdCollider) inCrowdCollider->SetEnabled(false);
}

void Child::RunWithSanta(bool withSanta) {
  if (animator) animator->SetBool(RunWithSantaBool, withSanta);
}

void Child::MoveToLocalPosition() {
  if (animator) animator->SetBool(RunBool, true);
  engine::Transform& t = transform();
  _inCrowdSequence = Utils::Utils::PrepareSequence(_inCrowdSequence);
  // Start values are read when the sequence first plays, after the caller has
  // re-parented the child, so the move always ends on the new point.
  _inCrowdSequence.Append(engine::tw::MoveLocal(t, Vector3(0), 0.3f))
      .Join(engine::tw::RotateLocal(t, Vector3(0), 0.1f))
      .SetLink(&gameObject());
}

void Child::JumpToSecondFloorOnStart() { JumpBetweenFloors(StartOnSecondFloorTrigger); }
void Child::JumpToSecondFloor() { JumpBetweenFloors(JumpUpTrigger); }
void Child::JumpToFirstFloor() { JumpBetweenFloors(JumpDownTrigger); }

void Child::JumpBetweenFloors(int trigger) {
  SetTrigger(trigger);
  engine::Transform& t = transform();
  _inCrowdSequence = Utils::Utils::PrepareSequence(_inCrowdSequence);
  _inCrowdSequence
      .Append(engine::tw::JumpLocal(t, Vector3(0), jumpPowerOnSecondFloor, 1, jumpDurationOnSecondFloor))
      .Join(engine::tw::RotateLocal(t, Vector3(0), 0.1f))
      .SetLink(&gameObject());
}

void Child::JumpFromSecondFloorToGround() {
  engine::Transform& t = transform();
  const Vector3 p = t.position();
  _inCrowdSequence.Kill();
  engine::tw::Jump(t, Vector3(p.x, 0, p.z), jumpPowerOnSecondFloor, 1, jumpDurationOnSecondFloor);
  engine::tw::RotateLocal(t, Vector3(0), 0.1f);
}

void Child::MoveToFinalPosition(engine::Transform* moveToPoint, engine::Transform* lookAt,
                                bool childOnSecondFloor) {
  _inCrowdSequence.Kill();
  engine::Transform& t = transform();
  _finalSequence = engine::tw::NewSequence();
  if (childOnSecondFloor) {
    _finalSequence.AppendCallback([this] { SetTrigger(JumpDownTrigger); });
    _finalSequence.Append(engine::tw::MoveLocalY(t, 0, 0.15f));
  } else {
    _finalSequence.AppendInterval(0.15f);
  }
  _finalSequence.AppendCallback([this] { SetTrigger(FinalRunTrigger); });
  // Both targets are read now; a missing one leaves the child where it stands.
  const Vector3 place = moveToPoint ? moveToPoint->position() : t.position();
  _finalSequence.Append(engine::tw::Move(t, place, timeToMoveTo));
  _finalSequence.Join(engine::tw::LookAt(t, place, 0.2f));
  if (lookAt) _finalSequence.Append(engine::tw::LookAt(t, lookAt->position(), 0.3f));
  else _finalSequence.AppendInterval(0.3f);
  _finalSequence.AppendCallback([this] { SetTrigger(FinalIdleTrigger); });
  _finalSequence.SetLink(&gameObject());
}

void Child::OnTriggerEnter(engine::Collider& other) {
  // Only a child of the crowd reacts: its collider is on only while it belongs to
  // one, and a second obstacle in the same physics step finds it already gone.
  if (!_crowd) return;
  if (!other.CompareTag("IObstacle")) return;
  engine::Transform* parent = other.transform().parent();
  if (!parent) return;
  IObstacle* obstacle = parent->gameObject().GetComponent<IObstacle>();
  if (!obstacle) return;
  obstacle->ChildHitObstacle();
  ChildHitObstacle();
}

void Child::ChildHitObstacle() {
  Vibrations::HeavyVibration();
  engine::Eng().audio().Play(Sounds::Knockout);
  Feedback::ChildKnockedOut(transform().position());
  if (stunFX) stunFX->Play();
  _inCrowdSequence.Kill();
  if (_crowd) _crowd->RemoveChild(this);
  SetTrigger(FinalRunTrigger);
  engine::Transform& t = transform();
  engine::Sequence drop = engine::tw::NewSequence();
  // A child caught mid-jump drops straight down; one on the ground does not move.
  if (t.position().y > 0.01f) drop.Join(engine::tw::MoveY(t, 0, 0.3f).SetEase(engine::Ease::InSine));
  drop.AppendCallback([this] { SetTrigger(HitObstacleTrigger); });
  drop.SetLink(&gameObject());
}

void Child::CatchGift() {
  SetTrigger(TakeGiftTrigger);
  engine::Eng().audio().Play(Sounds::Catch);
}

void Child::GetGiftFromSanta(Gift* gift) {
  if (gift) gift->transform().SetParent(giftHoldParent, true);
  if (!_heart) return;
  engine::Engine& eng = engine::Eng();
  engine::GameObject* heartObject =
      _heartSpawnPoint ? eng.Instantiate(*_heart, _heartSpawnPoint->position(), _heartSpawnPoint->rotation())
                       : eng.Instantiate(*_heart, transform().position(), transform().rotation());
  if (!heartObject) return;
  Heart* heart = heartObject->GetComponent<Heart>();
  if (!heart) return;
  heart->Release();
  engine::tw::DelayedCall(0.3f, [heart] { heart->FlyToCounter(); }).SetLink(heartObject);
}

void Child::ShowSadSmile() {
  SetTrigger(SadTrigger);
  if (sadSmile) sadSmile->SetActive(true);
}
