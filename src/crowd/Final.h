// The finish area: the trigger the crowd runs into, the point the crowd glides to and
// the one-floor formation whose points are the children's final places.
#pragma once

#include <vector>

#include "platform/core/GameObject.h"

class ChildPoint;
class CrowdFormation;
namespace engine {
class Collider;
class ParticleEffect;
}

class Final : public engine::Component {
 public:
  CrowdFormation* finalFormation = nullptr;
  engine::Collider* finalCollider = nullptr;   // switched off at the first contact
  engine::Transform* finalPointMoveTo = nullptr;
  // Optional: bursts over the final places as the gifts fly.
  engine::ParticleEffect* confetti = nullptr;

  void Start() override;
  // Disables the finish trigger, so the finish reacts once.
  void CrowdHitFinal();
  // The gifts are on their way: confetti, unless the player asked for gentle motion.
  // Picture only; nothing the game computes reads it.
  void Celebrate();

  // Places only: never given a child, they stay empty.
  const std::vector<ChildPoint*>& FinalPositions() const { return *_finalPositions; }
  engine::Transform* FinalPointMoveTo() const { return finalPointMoveTo; }

 private:
  std::vector<ChildPoint*> _noPositions;
  // The final formation's own list once started.
  std::vector<ChildPoint*>* _finalPositions = &_noPositions;
};
