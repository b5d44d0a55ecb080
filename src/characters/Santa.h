// Santa: waits on the road, rides the crowd's seat, reaches for shelves with his
// hands, takes items into his bag, is stunned by bombs, throws gifts at the finish
// and falls when the level is lost.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tween.h"

namespace engine {
class Collider;
class ParticleEffect;
struct Prefab;
}  // namespace engine

class Child;
class Crowd;
class IInteractArea;
class IPickableItem;
class SantaBag;

class Santa : public engine::Component {
 public:
  // Animator parameter ids, hashed once for the class.
  static inline const int JumpToCrowdBool = engine::Animator::StringToHash("JumpToCrowd");
  static inline const int MotionTimeFloat = engine::Animator::StringToHash("MotionTimeFloat");
  static inline const int JumpGroundTrigger = engine::Animator::StringToHash("JumpGround");
  static inline const int ThrowGiftTrigger = engine::Animator::StringToHash("ThrowGift");
  // Animator layers of the two hands.
  static constexpr int LeftHandLayer = 1;
  static constexpr int RightHandLayer = 2;

  // The state machine of Santa's animator (base layer plus the two hand layers).
  static const engine::AnimatorController& AnimatorSetup();

  Santa() = default;

  // --- designer values ---
  float jumpPowerOnStart = 1;
  float jumpDurationOnStart = 0.5f;
  float jumpPowerOnFloorChanging = 1;
  float jumpDurationOnFloorChanging = 0.5f;
  float handTimeOfMovement = 0.5f;
  float hitImpactDuration = 2;  // seconds of game time
  float giftJumpPower = 2;
  float giftJumpDuration = 2;
  float moveForwardDistance = 2;
  float moveForwardTime = 2;
  int spawnGiftCountOnLose = 5;

  // --- references from the scene ---
  engine::Animator* animator = nullptr;
  engine::Collider* idleCollider = nullptr;
  engine::Collider* runOnCrowdCollider = nullptr;
  engine::Collider* handLeftCollider = nullptr;
  engine::Collider* handRightCollider = nullptr;
  SantaBag* santaBag = nullptr;
  engine::Transform* bagPositionOnIdle = nullptr;
  engine::Transform* bagPositionOnCrowd = nullptr;
  engine::ParticleEffect* stunFX = nullptr;
  std::vector<const engine::Prefab*> giftsForChild;  // Gift templates
  engine::ParticleEffect* _leftHandFX = nullptr;
  engine::ParticleEffect* _rightHandFX = nullptr;

  // --- run-time ---
  engine::Transform* _t = nullptr;
  Crowd* _crowd = nullptr;
  engine::Sequence _levelLostSequence;
  engine::Sequence _refusedBounce;  // the model's hop or dip after a refused floor change
  std::vector<IInteractArea*> _leftSantaInteractAreas;
  std::vector<IInteractArea*> _rightSantaInteractAreas;
  engine::Tween _leftHandMovement;
  engine::Tween _rightHandMovement;
  bool _hitByCrowd = false;
  bool _santaHitBomb = false;
  bool _dead = false;
  bool _onFinal = false;  // landed for the finale

  void Init();
  void JumpOnCrowdOnHit();
  void JumpOnFloorChanging();
  void SantaHitBomb();
  void SantaHitBombCancel();
  void FinalJumpToGround();
  void ThrowGiftToChild(Child* child);
  void JumpGroundLevelLost();
  // A swipe up or down the crowd refused: a short hop (up) or dip of the drawn model.
  void BounceOnRefusedFloorChange(bool up);

  // Named events for Santa's animation clips.
  void EnableLeftHandFX();
  void DisableLeftHandFX();
  void EnableRightHandFX();
  void DisableRightHandFX();

  // For the headless runner: "waiting", "riding", "stunned", "final" or "dead".
  const char* StateName() const;
  float LeftHandWeight() const;
  float RightHandWeight() const;

  void Awake() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  void HitByCrowd();
  // At the pick-up: forgets the areas the waiting volume entered.
  void DropWaitingAreas();
  void SantaHitPickableItem(IPickableItem* item);
  void EnterSantaInteractArea(IInteractArea* interactArea);
  void ExitSantaInteractArea(IInteractArea* interactArea);
  // `santaInteractAreas` may be null (stun and fall lower both hands).
  void UpdateHandPosition(const std::vector<IInteractArea*>* santaInteractAreas, int layerIndex);
  void SetLeftWeight(int layerIndex, float weight);
  engine::Tween WeightTween(int layerIndex, float to);
  const engine::Prefab* GetGift();
  void SpawnGiftsOnLevelLost();
};
