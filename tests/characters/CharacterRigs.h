// Code-built characters and stand-ins for the road objects they meet, shared by the
// characters suites.
#pragma once

#include <string>

#include "characters/Child.h"
#include "characters/Santa.h"
#include "characters/SantaBag.h"
#include "characters/SantaPoint.h"
#include "level_objects/IInteractArea.h"
#include "level_objects/IObstacle.h"
#include "level_objects/IPickableItem.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Model.h"
#include "platform/core/Particles.h"
#include "platform/physics/Physics.h"
#include "support/SceneFixture.h"

namespace Modules {
class LevelManager;
}
class Crowd;

// An area beside the road that answers a fixed hand.
class FakeArea : public engine::Component, public IInteractArea {
 public:
  ::SantaInteractHand hand = ::SantaInteractHand::Left;
  ::SantaInteractHand SantaInteractHand() const override { return hand; }
  float XPosition() const override { return transform().position().x; }
};

// An item that records being sent to the bag.
class FakeItem : public engine::Component, public IPickableItem {
 public:
  int moves = 0;
  SantaBag* bag = nullptr;
  void MoveToSantaBag(SantaBag* santaBag) override {
    ++moves;
    bag = santaBag;
  }
};

// An obstacle that counts hits and what the child looked like when it was counted.
class FakeObstacle : public engine::Component, public IObstacle {
 public:
  int hits = 0;
  void ChildHitObstacle() override { ++hits; }
};

// A road object with its tagged trigger on a child object, as the levels build them.
template <class T>
struct Tagged {
  engine::GameObject* root = nullptr;
  T* component = nullptr;
  engine::BoxCollider* trigger = nullptr;
};

template <class T>
Tagged<T> MakeTagged(TestGame& g, const std::string& name, const std::string& tag,
                     engine::Vector3 position = engine::Vector3(0)) {
  Tagged<T> r;
  r.root = g.Make(name);
  r.root->transform().SetLocalPosition(position);
  r.component = r.root->template AddComponent<T>();
  engine::GameObject* trig = g.Make("Trigger", r.root);
  trig->SetTag(tag);
  r.trigger = trig->AddComponent<engine::BoxCollider>();
  return r;
}

struct SantaRig {
  engine::GameObject* go = nullptr;
  Santa* santa = nullptr;
  engine::Animator* animator = nullptr;
  SantaBag* bag = nullptr;
  engine::Transform* opening = nullptr;
  engine::Transform* bagIdle = nullptr;
  engine::Transform* bagCrowd = nullptr;
  engine::ParticleEffect* stun = nullptr;
  engine::ParticleEffect* leftFX = nullptr;
  engine::ParticleEffect* rightFX = nullptr;
  engine::ParticleEffect* explosion = nullptr;
};

// Santa with his four colliders on child objects, his bag and holders. Call inside a
// Build() scope; `giftPrefab` (may be null) fills giftsForChild and the decoy template.
SantaRig MakeSanta(TestGame& g, engine::Vector3 position, const engine::Prefab* giftPrefab);

struct ChildRig {
  engine::GameObject* go = nullptr;
  Child* child = nullptr;
  engine::Animator* animator = nullptr;
  engine::Transform* catchPoint = nullptr;
  engine::Transform* hold = nullptr;
};

// A child with two skins, its obstacle trigger and gift points. Call inside Build().
ChildRig MakeChild(TestGame& g, const std::string& name, engine::GameObject* parent = nullptr);

struct CrowdRig {
  engine::GameObject* go = nullptr;
  Crowd* crowd = nullptr;
  engine::GameObject* collider = nullptr;  // tagged "CrowdCollider"
  Modules::LevelManager* level = nullptr;  // on an inactive object: it never starts
};

// A crowd of `children` starting children on a 3-point formation, initialised with a
// level manager that only counts. Needs the "Child" prefab registered.
CrowdRig MakeCrowd(TestGame& g, int children, engine::Vector3 position = engine::Vector3(0));

// Name of the animator's state, for messages.
inline std::string StateOf(const engine::Animator* a) { return a ? a->currentStateName() : "(none)"; }

// Fixture of the characters suites: haptics on, the gift, child and heart templates.
class CharacterTest : public SceneFixture {
 protected:
  void SetUp() override;
  const engine::Prefab* Prefab(const std::string& name) { return game().content().FindPrefab(name); }
  // Haptic events of one strength ("light", "medium", "heavy").
  int Haptics(const std::string& strength) const;
  // Active root objects that carry a Gift (thrown, dropped and decoy gifts; not the
  // ones parked in a pool, nor hidden decoys).
  std::vector<engine::GameObject*> GiftRoots() const;
  // Steps frames until `done` holds or `seconds` pass; returns the seconds stepped.
  template <class F>
  float StepUntil(F done, float seconds) {
    int frames = 0;
    const int limit = static_cast<int>(seconds * 60.0f + 0.5f);
    while (!done() && frames < limit) {
      Step();
      ++frames;
    }
    return frames / 60.0f;
  }
};

// Nearly equal vectors.
::testing::AssertionResult Near(engine::Vector3 a, engine::Vector3 b, float tolerance);
// Angle in degrees between two rotations.
float AngleBetween(engine::Quaternion a, engine::Quaternion b);
