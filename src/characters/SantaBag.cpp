// Santa's sack: its slide between holders, the bounce for a gift, and the burst of
// decoy gifts for a bomb.
#include "characters/SantaBag.h"

#include <algorithm>

#include "characters/Santa.h"
#include "flow/Utils.h"
#include "level_objects/Gift.h"
#include "level_objects/StoreShelf.h"
#include "platform/core/Engine.h"
#include "platform/core/Particles.h"
#include "platform/physics/Physics.h"

using engine::Vector3;

namespace {
constexpr float kDecoyLifetime = 0.5f;  // seconds of real time
constexpr float kExplosionRadius = 3;
// Decoys built with the level: two bursts' worth (a second bomb may come within a
// decoy's lifetime), at most this many a burst whatever the designer asks.
constexpr int kPooledBursts = 2;
constexpr int kMaxPooledPerBurst = 16;

// A value between a lower bound in [-1, -0.5] and an upper one in [0.5, 1].
float DrawOffset(engine::Random& random) {
  const float low = random.Range(-1.0f, -0.5f);
  const float high = random.Range(0.5f, 1.0f);
  return random.Range(low, high);
}
}  // namespace

void SantaBag::Awake() {
  if (!giftToSpawnWhenTakeBomb) return;
  const int perBurst = std::clamp(maxGiftSpawnCountOnHit - 1, 0, kMaxPooledPerBurst);
  engine::Eng().FillPool(*giftToSpawnWhenTakeBomb, kPooledBursts * perBurst);
}

void SantaBag::Init(Santa* santa) {
  _santa = santa;
  // Taken gifts stay under the opening for the rest of the level: room for every gift
  // of the level (those built and those the shelves are still to stock), so a pickup in
  // play does not grow its child list.
  if (bagEnterPosition) {
    engine::Engine& eng = engine::Eng();
    std::vector<StoreShelf*> shelves;
    eng.FindObjectsOfType(shelves);
    size_t gifts = eng.CountOfType<Gift>();
    for (const StoreShelf* shelf : shelves) gifts += static_cast<size_t>(shelf->GiftsToStock());
    engine::Transform& opening = *bagEnterPosition;
    opening.ReserveChildren(static_cast<size_t>(opening.childCount()) + gifts);
  }
  // The rest scale is one whatever the scene authored.
  _startLocalScale = Vector3(1, 1, 1);
}

void SantaBag::MoveToIdlePositionOnCrowd(float duration) {
  engine::Transform& t = transform();
  engine::tw::MoveLocal(t, Vector3(0), duration);
  engine::tw::RotateLocal(t, Vector3(0), duration);
}

void SantaBag::GiftReachBag() {
  engine::Transform& t = transform();
  _bounceSequence = Utils::Utils::PrepareSequence(_bounceSequence);
  _bounceSequence.Append(engine::tw::ScaleTo(t, _startLocalScale * bouncePercent, bounceTime * 0.5f))
      .Append(engine::tw::ScaleTo(t, _startLocalScale, bounceTime * 0.5f));
}

void SantaBag::BombReachBag() {
  if (_santa) _santa->SantaHitBomb();
  if (bombExplosion) bombExplosion->Play();
  engine::Engine& eng = engine::Eng();
  const int n = eng.random.Range(minGiftSpawnCountOnHit, maxGiftSpawnCountOnHit);
  if (n < 1 || !giftToSpawnWhenTakeBomb) return;
  for (int i = 0; i < n; ++i) {
    engine::GameObject* decoy = eng.Instantiate(*giftToSpawnWhenTakeBomb, &transform());
    if (!decoy) continue;
    if (Gift* gift = decoy->GetComponent<Gift>()) gift->SpawnedFromBomb();
    engine::Transform& dt = decoy->transform();
    dt.SetLocalPosition(Vector3(0, -0.5f, 0));
    engine::Rigidbody* body = decoy->GetComponent<engine::Rigidbody>();
    if (!body) body = decoy->AddComponent<engine::Rigidbody>();
    dt.SetParent(nullptr, true);
    // The burst throws the decoy, so its body is dynamic from here on.
    body->SetKinematic(false);
    // One draw a statement: the order of a call's arguments is the compiler's choice,
    // and the same seed must give the same burst on every build (lower bound first).
    const float dx = DrawOffset(eng.random);
    const float dz = DrawOffset(eng.random);
    const Vector3 p = transform().position();
    body->AddExplosionForce(explosionForce, Vector3(p.x - dx, p.y - 1, p.z - dz), kExplosionRadius,
                            upwardsModifier, engine::ForceMode::Force);
    // Hidden, it goes back to the pool for a later burst.
    engine::tw::DelayedCall(kDecoyLifetime, [decoy] { decoy->engine().ReturnToPool(decoy); }).SetLink(decoy);
  }
}
