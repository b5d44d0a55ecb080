// One child of the crowd: its skin, its run cycles in step with the shared clocks,
// the moves between formation points, the obstacle knock-out and the finale.
#pragma once

#include <vector>

#include "platform/core/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tween.h"

namespace engine {
class Collider;
class Model;
class ParticleEffect;
struct Prefab;
}  // namespace engine

class Crowd;
class Gift;

class Child : public engine::Component {
 public:
  // Animator parameter ids, hashed once for the class.
  static inline const int JumpUpTrigger = engine::Animator::StringToHash("JumpUp");
  static inline const int JumpDownTrigger = engine::Animator::StringToHash("JumpDown");
  static inline const int StartOnSecondFloorTrigger = engine::Animator::StringToHash("StartOnSecondFloor");
  static inline const int MotionTimeFirstFloorFloat = engine::Animator::StringToHash("MotionTimeFirstFloor");
  static inline const int MotionTimeSecondFloorFloat = engine::Animator::StringToHash("MotionTimeSecondFloor");
  static inline const int RunBool = engine::Animator::StringToHash("Run");
  static inline const int RunWithSantaBool = engine::Animator::StringToHash("RunWithSanta");
  static inline const int FinalRunTrigger = engine::Animator::StringToHash("FinalRun");
  static inline const int HitObstacleTrigger = engine::Animator::StringToHash("HitObstacle");
  static inline const int FinalIdleTrigger = engine::Animator::StringToHash("FinalIdle");
  static inline const int TakeGiftTrigger = engine::Animator::StringToHash("TakeGift");
  static inline const int SadTrigger = engine::Animator::StringToHash("Sad");
  // Presentation only, read by the renderer and by no transition: a cheer's progress
  // in (0, 1] (0: not cheering) and the height of its hop, in model units.
  static inline const int CheerFloat = engine::Animator::StringToHash("Cheer");
  static inline const int CheerHopFloat = engine::Animator::StringToHash("CheerHop");

  // The state machine every child animator runs (states, transitions, clock-timed runs).
  static const engine::AnimatorController& AnimatorSetup();

  Child() = default;

  // --- designer values ---
  float jumpPowerOnSecondFloor = 1;     // world units
  float jumpDurationOnSecondFloor = 0.5f;  // seconds
  float timeToMoveTo = 0.5f;            // seconds

  // --- references from the template ---
  std::vector<engine::Model*> childsSkins;  // exactly one shown after Init
  engine::Animator* animator = nullptr;
  engine::Collider* inCrowdCollider = nullptr;
  engine::ParticleEffect* stunFX = nullptr;
  engine::Transform* pointForGetGift = nullptr;
  engine::Transform* giftHoldParent = nullptr;
  const engine::Prefab* _heart = nullptr;  // Heart template
  engine::Transform* _heartSpawnPoint = nullptr;
  engine::GameObject* sadSmile = nullptr;

  // --- run-time ---
  Crowd* _crowd = nullptr;
  engine::Sequence _inCrowdSequence;
  engine::Transform* _t = nullptr;
  engine::Sequence _finalSequence;

  void Init(int skin);
  engine::Transform* PointForGetGift() const { return pointForGetGift; }
  void JoinedCrowd(Crowd* crowd);
  void LeftCrowd();
  void RunWithSanta(bool withSanta);
  void MoveToLocalPosition();
  void JumpToSecondFloorOnStart();
  void JumpToSecondFloor();
  void JumpToFirstFloor();
  void JumpFromSecondFloorToGround();
  void MoveToFinalPosition(engine::Transform* moveToPoint, engine::Transform* lookAt,
                           bool childOnSecondFloor);
  void CatchGift();
  void GetGiftFromSanta(Gift* gift);
  void ShowSadSmile();
  // The child has just joined the crowd: arms up and a hop, shorter and on the spot
  // with gentle motion. Changes nothing the game computes.
  void Cheer();

  void Awake() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void ChildHitObstacle();
  // The body shared by the three floor jumps; `trigger` tells the animator which.
  void JumpBetweenFloors(int trigger);
  void SetTrigger(int id);
  void UpdateCheer();

  float _cheerAge = -1;  // seconds into the cheer, game time; < 0: none
  float _cheerTime = 0;
  float _cheerHop = 0;
};
