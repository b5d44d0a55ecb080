// Builders of the characters suites' rigs.
#include "CharacterRigs.h"

#include "crowd/Crowd.h"
#include "crowd/CrowdFormation.h"
#include "flow/LevelManager.h"

using engine::Vector3;

// Everything hung on the Santa object is placed in his local space, so `position` shifts the
// colliders, holders and effects together. The rig keeps raw pointers to the parts a test needs to
// reach; it owns none of them.
SantaRig MakeSanta(TestGame& g, Vector3 position, const engine::Prefab* giftPrefab) {
  SantaRig r;
  r.go = g.Make("Santa");
  r.go->transform().SetLocalPosition(position);
  // Contacts of the four collider objects are delivered to the body's object.
  r.go->AddComponent<engine::Rigidbody>();
  r.santa = r.go->AddComponent<Santa>();
  r.animator = r.go->AddComponent<engine::Animator>();
  Santa& s = *r.santa;
  s.animator = r.animator;
  // Each box sits on its own child object, so `at` is an offset from Santa and `size` belongs to
  // that box alone. The two hands mirror each other at x = -1 and x = 1.
  auto collider = [&](const char* name, Vector3 at, Vector3 size) {
    engine::GameObject* o = g.Make(name, r.go);
    o->transform().SetLocalPosition(at);
    auto* c = o->AddComponent<engine::BoxCollider>();
    c->size = size;
    return c;
  };
  s.idleCollider = collider("IdleCollider", Vector3(0, 1, 0), Vector3(1, 2, 1));
  s.runOnCrowdCollider = collider("BodyCollider", Vector3(0, 0.5f, 0), Vector3(0.8f, 1, 0.8f));
  s.handLeftCollider = collider("HandLeft", Vector3(-1, 0.5f, 0), Vector3(1, 0.5f, 0.5f));
  s.handRightCollider = collider("HandRight", Vector3(1, 0.5f, 0), Vector3(1, 0.5f, 0.5f));
  r.bagIdle = &g.Make("BagIdle", r.go)->transform();
  r.bagIdle->SetLocalPosition(Vector3(0, 0.8f, -0.4f));
  r.bagCrowd = &g.Make("BagCrowd", r.go)->transform();
  r.bagCrowd->SetLocalPosition(Vector3(0, 0.6f, -0.6f));
  s.bagPositionOnIdle = r.bagIdle;
  s.bagPositionOnCrowd = r.bagCrowd;

  // The bag is made without a parent, unlike its two holders above, so it does not inherit Santa's
  // position. Its opening and explosion are its own children and travel with it.
  engine::GameObject* bagGo = g.Make("Bag");
  r.bag = bagGo->AddComponent<SantaBag>();
  engine::GameObject* opening = g.Make("Opening", bagGo);
  opening->transform().SetLocalPosition(Vector3(0, 0.5f, 0));
  r.opening = &opening->transform();
  r.bag->bagEnterPosition = r.opening;
  r.explosion = g.Make("Explosion", bagGo)->AddComponent<engine::ParticleEffect>();
  r.bag->bombExplosion = r.explosion;
  r.bag->giftToSpawnWhenTakeBomb = giftPrefab;
  s.santaBag = r.bag;

  r.stun = g.Make("StunFX", r.go)->AddComponent<engine::ParticleEffect>();
  r.leftFX = g.Make("LeftFX", r.go)->AddComponent<engine::ParticleEffect>();
  r.rightFX = g.Make("RightFX", r.go)->AddComponent<engine::ParticleEffect>();
  s.stunFX = r.stun;
  s._leftHandFX = r.leftFX;
  s._rightHandFX = r.rightFX;
  // Effects that last as long as their state, until stopped.
  for (engine::ParticleEffect* fx : {r.stun, r.leftFX, r.rightFX}) fx->loop = true;
  // A null prefab is left out, so giftsForChild stays empty instead of holding a null entry.
  if (giftPrefab) s.giftsForChild.push_back(giftPrefab);
  return r;
}

ChildRig MakeChild(TestGame& g, const std::string& name, engine::GameObject* parent) {
  ChildRig r;
  r.go = g.Make(name, parent);
  r.go->AddComponent<engine::Rigidbody>();
  r.child = r.go->AddComponent<Child>();
  r.animator = r.go->AddComponent<engine::Animator>();
  Child& c = *r.child;
  c.animator = r.animator;
  c.childsSkins.push_back(g.Make("Skin0", r.go)->AddComponent<engine::Model>());
  c.childsSkins.push_back(g.Make("Skin1", r.go)->AddComponent<engine::Model>());
  engine::GameObject* hit = g.Make("Hit", r.go);
  hit->transform().SetLocalPosition(Vector3(0, 0.5f, 0));
  c.inCrowdCollider = hit->AddComponent<engine::BoxCollider>();
  c.stunFX = g.Make("StunFX", r.go)->AddComponent<engine::ParticleEffect>();
  // Both gift points are local to the child and follow it: the catch point is 1 up and 0.4
  // forward, the hold point slightly lower and nearer the body.
  r.catchPoint = &g.Make("GiftPoint", r.go)->transform();
  r.catchPoint->SetLocalPosition(Vector3(0, 1, 0.4f));
  r.hold = &g.Make("Hold", r.go)->transform();
  r.hold->SetLocalPosition(Vector3(0, 0.9f, 0.3f));
  c.pointForGetGift = r.catchPoint;
  c.giftHoldParent = r.hold;
  c._heartSpawnPoint = &g.Make("HeartPoint", r.go)->transform();
  engine::GameObject* sad = g.Make("Sad", r.go);
  sad->SetActive(false);
  c.sadSmile = sad;
  return r;
}

// Opens its own Build() scope, where MakeSanta and MakeChild rely on the caller's.
CrowdRig MakeCrowd(TestGame& g, int children, Vector3 position) {
  CrowdRig r;
  {
    auto b = g.Build();
    r.go = g.Make("Crowd");
    r.go->transform().SetLocalPosition(position);
    r.go->AddComponent<engine::Rigidbody>();
    r.crowd = r.go->AddComponent<Crowd>();
    r.crowd->startCountChild = children;
    // Looked up by name at this moment, so the prefab must be registered before the call.
    r.crowd->childPrefab = g.content().FindPrefab("Child");
    r.collider = g.Make("CrowdCollider", r.go);
    r.collider->SetTag("CrowdCollider");
    r.collider->AddComponent<engine::BoxCollider>()->size = Vector3(3, 2, 2);
    engine::GameObject* formationGo = g.Make("Formation", r.go);
    auto* formation = formationGo->AddComponent<CrowdFormation>();
    engine::GameObject* templ = g.Make("Template", formationGo);
    // i - 1.0f puts the three points at x = -1, 0 and 1, a row centred on the formation.
    for (int i = 0; i < 3; ++i)
      g.Make("P" + std::to_string(i), templ)->transform().SetLocalPosition(Vector3(i - 1.0f, 0, 0));
    engine::GameObject* f1 = g.Make("Floor1", formationGo);
    engine::GameObject* f2 = g.Make("Floor2", formationGo);
    engine::GameObject* f3 = g.Make("Floor3", formationGo);
    formation->formationPointsParent = &templ->transform();
    formation->firstFloor = &f1->transform();
    formation->secondFloor = &f2->transform();
    formation->thirdFloor = &f3->transform();
    r.crowd->crowdFormation = formation;
    engine::GameObject* level = g.Make("Level");
    // Switched off before the component is added, so the LevelManager never sits on an active
    // object.
    level->SetActive(false);
    r.level = level->AddComponent<Modules::LevelManager>();
  }
  // Runs once the build scope has closed, when the prefab, formation and level are all assigned.
  r.crowd->Init(r.level, nullptr);
  return r;
}

#include <cmath>

#include "flow/Vibrations.h"
#include "level_objects/Gift.h"
#include "support/TestPrefabs.h"

// The vibration switch is not tied to this fixture's game, so it is set for each test. A failed
// assertion here is fatal, and gtest then skips the test body.
void CharacterTest::SetUp() {
  Vibrations::SetVibrationStatus(true);
  ASSERT_EQ(test_prefabs::AddAll(game()), "");
}

// Counts over all the events the log holds, not those since the last call. To check one action,
// compare before and after: 1 then 2 means one new haptic.
int CharacterTest::Haptics(const std::string& strength) const {
  int n = 0;
  for (const engine::Event& e : game_->eng().events.events()) {
    if (e.type != "haptic") continue;
    const engine::EventValue* v = e.Get("strength");
    // The type is tested before std::get, which would throw on a strength that is not a string.
    if (v && std::holds_alternative<std::string>(*v) && std::get<std::string>(*v) == strength) ++n;
  }
  return n;
}

// A gift held under another object has a parent and is left out. For a root, activeSelf is enough,
// as no parent can hide it. The pointers stay owned by the engine.
std::vector<engine::GameObject*> CharacterTest::GiftRoots() const {
  std::vector<engine::GameObject*> out;
  for (const auto& o : game_->eng().objects())
    if (!o->isDestroyed() && o->activeSelf() && !o->transform().parent() && o->GetComponent<Gift>())
      out.push_back(o.get());
  return out;
}

::testing::AssertionResult Near(Vector3 a, Vector3 b, float tolerance) {
  // The limit is on the straight-line distance, not on each axis: an offset of (0.1, 0.1, 0) is
  // about 0.141 and fails a tolerance of 0.12. A NaN distance fails too.
  if (engine::Distance(a, b) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not within "
                                       << tolerance << " of (" << b.x << ", " << b.y << ", " << b.z << ")";
}

float AngleBetween(engine::Quaternion a, engine::Quaternion b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped; the result stays
  // within 0 to 180 degrees.
  const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  // The dot product is the cosine of half the angle: a quarter turn from identity gives 0.7071,
  // acos gives 45 degrees, doubled to 90. Rounding can lift it just above 1 for equal rotations,
  // where acos would return NaN, hence the min.
  return glm::degrees(2.0f * std::acos(std::min(1.0f, d)));
}
