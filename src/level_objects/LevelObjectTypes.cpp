// Field registry entries of the level_objects components.
#include <string>

#include "characters/Child.h"
#include "crowd/CrowdFormation.h"
#include "flow/GameTypes.h"
#include "level_objects/Baskets.h"
#include "level_objects/Bomb.h"
#include "level_objects/Boxes.h"
#include "level_objects/Cart.h"
#include "level_objects/Gate.h"
#include "level_objects/Gift.h"
#include "level_objects/Heart.h"
#include "level_objects/RoadObstacle.h"
#include "level_objects/Spawner.h"
#include "level_objects/StoreShelf.h"
#include "level_objects/StrengthLabel.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

namespace {

// Number of skins the child template declares, or -1 when it cannot be read (no
// content, a template that does not build, no Child on its root). The template is
// built into a scratch engine with no Awake, so only its designer values are seen;
// the count is the same for every spawner naming the template, so it is built once.
int SkinCountOf(const engine::Prefab& prefab, engine::Engine& owner) {
  // The count comes from the owner's own content and registry, so the template is built from the
  // same types as in the running game.
  engine::Content* content = owner.content();
  if (!content) return -1;
  const engine::Registry& registry = owner.registry();
  // The lambda captures locals by reference, among them `content` and `registry`, so it is only
  // good for use during this call.
  return content->Remember(prefab, registry, "skins", [&] {
    // This engine lives only until the lambda returns. Just the number of skins leaves it, never a
    // pointer to the built objects.
    engine::Engine scratch(registry);
    scratch.SetContent(content);
    scratch.BeginBuild();
    std::vector<engine::GameObject*> created;
    std::string error;
    engine::GameObject* root = content->BuildPrefab(scratch, prefab, nullptr, created, error);
    // A null root and a root without a Child both end as -1, which keeps them apart from a real
    // template with 0 skins.
    const Child* child = root ? root->GetComponent<Child>() : nullptr;
    return child ? static_cast<int>(child->childsSkins.size()) : -1;
  });
}

// These numbers stand for the values of santaInteractHand, so a change to that enum's order must
// be repeated here.
const std::vector<std::pair<std::string, int>> kHandNames = {
    {"Left", 0}, {"Right", 1}, {"None", 2}};

}  // namespace

// Each Register call ties a type name to a class, and its builder lists the fields by name and
// member pointer. A check returns an empty string when the object is fine, otherwise a message
// that starts with the name of the field at fault. Members left out of a list are not registered,
// so a new designer field needs its entry here.
void RegisterLevelObjectTypes(engine::Registry& r) {
  r.Register<StoreShelf>("StoreShelf", [](engine::TypeBuilder<StoreShelf>& b) {
    b.Enum("santaInteractHand", &StoreShelf::santaInteractHand, kHandNames)
        .Field("giftsToSpawn", &StoreShelf::giftsToSpawn)
        .Field("giftSpawnCount", &StoreShelf::giftSpawnCount)
        .Field("giftRangeToSpawn", &StoreShelf::giftRangeToSpawn)
        .Field("spawnOnFirstFloor", &StoreShelf::spawnOnFirstFloor)
        .Field("spawnOnSecondFloor", &StoreShelf::spawnOnSecondFloor)
        .Field("giftParentFirstFloor", &StoreShelf::giftParentFirstFloor)
        .Field("heartSpawnPointFirstFloor", &StoreShelf::heartSpawnPointFirstFloor)
        .Field("giftParentSecondFloor", &StoreShelf::giftParentSecondFloor)
        .Field("heartSpawnPointSecondFloor", &StoreShelf::heartSpawnPointSecondFloor)
        .Field("heartToSpawn", &StoreShelf::heartToSpawn);
    // A real row holds about five gifts.
    b.CountLimit("giftSpawnCount", &StoreShelf::giftSpawnCount, 50);
    // A shelf that stocks gifts draws each row's template from this list.
    b.Check([](StoreShelf& s) -> std::string {
      // With a count of 0 or both floors switched off no template is needed, so an empty or partly
      // filled list is accepted.
      if (s.giftSpawnCount == 0 || (!s.spawnOnFirstFloor && !s.spawnOnSecondFloor)) return "";
      if (s.giftsToSpawn.empty())
        return "giftsToSpawn: a shelf with giftSpawnCount " + std::to_string(s.giftSpawnCount) +
               " needs at least one gift template";
      // One null entry fails the shelf even when the others are good, because a row could draw
      // that one.
      for (const engine::Prefab* p : s.giftsToSpawn)
        if (!p) return "giftsToSpawn: an entry names no gift template";
      return "";
    });
  });

  r.Register<Gift>("Gift", [](engine::TypeBuilder<Gift>& b) {
    // Only designer values and template references are listed. The sequences, _shelf, _floor and
    // _spawnedFromSide are run-time state that Gift sets itself.
    b.Field("bounceYRange", &Gift::bounceYRange)
        .Field("bounceYDuration", &Gift::bounceYDuration)
        .Field("bounceRotationDuration", &Gift::bounceRotationDuration)
        .Field("jumpPowerToBag", &Gift::jumpPowerToBag)
        .Field("jumpDurationToBag", &Gift::jumpDurationToBag)
        .Field("moveInsideBagTime", &Gift::moveInsideBagTime)
        .Field("collider", &Gift::collider)
        .Field("_meshRenderer", &Gift::_meshRenderer)
        .Field("collisionCollider", &Gift::collisionCollider)
        .Field("collisionRigidbody", &Gift::collisionRigidbody);
  });

  r.Register<Bomb>("Bomb", [](engine::TypeBuilder<Bomb>& b) {
    b.Field("bounceYRange", &Bomb::bounceYRange)
        .Field("bounceYDuration", &Bomb::bounceYDuration)
        .Field("bounceRotationDuration", &Bomb::bounceRotationDuration)
        .Field("jumpPowerToBag", &Bomb::jumpPowerToBag)
        .Field("jumpDurationToBag", &Bomb::jumpDurationToBag)
        .Field("moveInsideBagTime", &Bomb::moveInsideBagTime)
        .Field("collider", &Bomb::collider)
        .Field("_meshRenderer", &Bomb::_meshRenderer);
  });

  r.Register<Heart>("Heart", [](engine::TypeBuilder<Heart>& b) {
    // The released, flying and counted flags stay out: they belong to one heart's flight and must
    // start false, or the heart would be skipped when hearts are counted.
    b.Field("zOffsetCounter", &Heart::zOffsetCounter);
  });

  r.Register<Spawner>("Spawner", [](engine::TypeBuilder<Spawner>& b) {
    b.Field("childrenToSpawn", &Spawner::childrenToSpawn)
        .Field("childPrefab", &Spawner::childPrefab)
        .Field("childCountText", &Spawner::childCountText)
        .Field("crowdFormation", &Spawner::crowdFormation)
        .Field("spawnerCollider", &Spawner::spawnerCollider);
    // Every waiting child needs a point of the spawner's own one-floor formation.
    b.Check([](Spawner& s) -> std::string {
      // A spawner without children passes before its formation is looked at, so it may leave that
      // reference empty.
      if (s.childrenToSpawn.empty()) return "";
      if (!s.crowdFormation)
        return "crowdFormation: a spawner with children needs a formation";
      // Both pointers are tested before the count below goes through them; keep this order.
      if (!s.crowdFormation->formationPointsParent)
        return "crowdFormation: the formation has no formationPointsParent";
      // Each direct child of the parent object counts as one point.
      const int points = s.crowdFormation->formationPointsParent->childCount();
      const int entries = static_cast<int>(s.childrenToSpawn.size());
      // An equal number is enough: with 10 points, 10 children pass and 11 are refused.
      if (entries > points)
        return "childrenToSpawn: " + std::to_string(entries) + " children but the formation has only " +
               std::to_string(points) + " points";
      return "";
    });
    b.Check([](Spawner& s) -> std::string {
      if (s.childrenToSpawn.empty()) return "";
      if (!s.childPrefab) return "childPrefab: a spawner with children needs a child template";
      // Each entry is one child and also its skin index, and -1 is the lowest value accepted. This
      // test needs no template, so it still reports a bad index when the skins cannot be counted.
      for (int skin : s.childrenToSpawn)
        if (skin < -1) return "childrenToSpawn: skin index " + std::to_string(skin) + " is below -1";
      // The dereference relies on the null test of childPrefab above.
      const int skins = SkinCountOf(*s.childPrefab, s.gameObject().engine());
      // An unknown count is not held against the spawner; the upper limit of the indices is then
      // left unchecked.
      if (skins < 0) return "";
      // A template without skins is refused even if every entry is -1, which the range test below
      // would let through.
      if (skins == 0) return "childPrefab: the child template has no skins";
      // Indices start at 0: with 4 skins, 3 is the last one accepted and 4 is refused.
      for (int skin : s.childrenToSpawn)
        if (skin >= skins)
          return "childrenToSpawn: skin index " + std::to_string(skin) + " is out of range (the child template has " +
                 std::to_string(skins) + " skins)";
      return "";
    });
  });

  r.Register<Baskets>("Baskets", [](engine::TypeBuilder<Baskets>& b) {
    // Each body in _basketsRb gets its own push in the burst. explosionForcePoint may stay empty,
    // as the pile's own position then takes its place.
    b.Field("health", &Baskets::health)
        .Field("hitCollider", &Baskets::hitCollider)
        .Field("unbreakable", &Baskets::unbreakable)
        .Field("strengthLabel", &Baskets::strengthLabel)
        .Field("explosionForce", &Baskets::explosionForce)
        .Field("_basketsRb", &Baskets::_basketsRb)
        .Field("explosionForcePoint", &Baskets::explosionForcePoint);
  });

  r.Register<Boxes>("Boxes", [](engine::TypeBuilder<Boxes>& b) {
    b.Field("health", &Boxes::health)
        .Field("hitCollider", &Boxes::hitCollider)
        .Field("unbreakable", &Boxes::unbreakable)
        .Field("strengthLabel", &Boxes::strengthLabel)
        .Field("explosionForce", &Boxes::explosionForce)
        .Field("_boxesRb", &Boxes::_boxesRb)
        .Field("explosionForcePoint", &Boxes::explosionForcePoint);
  });

  r.Register<Cart>("Cart", [](engine::TypeBuilder<Cart>& b) {
    // Unlike the piles, a cart bursts as the single body rb. Without objectToMove it never rolls,
    // and without model it never rocks, but hits still count.
    b.Field("health", &Cart::health)
        .Field("hitCollider", &Cart::hitCollider)
        .Field("unbreakable", &Cart::unbreakable)
        .Field("strengthLabel", &Cart::strengthLabel)
        .Field("explosionForce", &Cart::explosionForce)
        .Field("speedOfMovement", &Cart::speedOfMovement)
        .Field("objectToMove", &Cart::objectToMove)
        .Field("explosionForcePoint", &Cart::explosionForcePoint)
        .Field("rb", &Cart::rb)
        .Field("model", &Cart::model)
        .Field("wobbleDistance", &Cart::wobbleDistance)
        .Field("wobbleTime", &Cart::wobbleTime)
        .Field("wobbleAngle", &Cart::wobbleAngle);
  });

  r.Register<Gate>("Gate", [](engine::TypeBuilder<Gate>& b) {
    // A gate has no burst fields because it spins instead: openRotate 2 with openRotateDuration
    // 0.5 turns it 720 degrees every half second.
    b.Field("health", &Gate::health)
        .Field("hitCollider", &Gate::hitCollider)
        .Field("unbreakable", &Gate::unbreakable)
        .Field("strengthLabel", &Gate::strengthLabel)
        .Field("openRotate", &Gate::openRotate)
        .Field("openRotateDuration", &Gate::openRotateDuration);
  });

  r.Register<StrengthLabel>("StrengthLabel", [](engine::TypeBuilder<StrengthLabel>& b) {
    b.Field("healthText", &StrengthLabel::healthText)
        .Field("unbreakableIcon", &StrengthLabel::unbreakableIcon)
        .Field("model", &StrengthLabel::model);
  });

  // Registered by name alone, with no fields or checks.
  r.Register<RoadObstacle>("RoadObstacle");
}
