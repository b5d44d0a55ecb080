// Santa's sack: moves between its two holders, bounces for a gift and bursts decoy
// gifts out when a bomb arrives.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/tween/Tween.h"

namespace engine {
class ParticleEffect;
struct Prefab;
}  // namespace engine

class Santa;

class SantaBag : public engine::Component {
 public:
  SantaBag() = default;

  // --- designer values ---
  float bouncePercent = 1.1f;  // scale factor at the top of a bounce
  float bounceTime = 0.1f;     // seconds, up and down together
  int minGiftSpawnCountOnHit = 3;
  int maxGiftSpawnCountOnHit = 6;  // exclusive
  float explosionForce = 500;
  float upwardsModifier = 500;

  // --- references from the scene ---
  engine::Transform* bagEnterPosition = nullptr;
  const engine::Prefab* giftToSpawnWhenTakeBomb = nullptr;  // decoy Gift template
  engine::ParticleEffect* bombExplosion = nullptr;

  // --- run-time ---
  engine::Sequence _bounceSequence;
  Santa* _santa = nullptr;
  engine::Vector3 _startLocalScale{1, 1, 1};

  engine::Transform* BagEnterPosition() const { return bagEnterPosition; }
  void Awake() override;
  void Init(Santa* santa);
  void MoveToIdlePositionOnCrowd(float duration);
  void GiftReachBag();
  void BombReachBag();
};
