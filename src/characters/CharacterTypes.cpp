// Field registry entries of the characters components.
#include "characters/Child.h"
#include "characters/Santa.h"
#include "characters/SantaBag.h"
#include "characters/SantaPoint.h"
#include "flow/GameTypes.h"
#include "platform/core/Animator.h"
#include "platform/core/Model.h"
#include "platform/core/Particles.h"
#include "platform/physics/Physics.h"
#include "platform/core/Registry.h"

// Ties the names used for the characters' tuned values, references and callable methods to the
// members of Child, Santa, SantaBag and SantaPoint. Each type gets a setup function that lists its
// fields and, where needed, count limits and a Check over a filled-in component. A Check stops at
// the first fault and returns it as the field name and a reason, or returns an empty string when
// it finds none. RunValidate hands a registry to the content's validation and prints each problem
// that comes back.
void RegisterCharacterTypes(engine::Registry& r) {
  r.Register<Child>("Child", [](engine::TypeBuilder<Child>& b) {
    b.Field("jumpPowerOnSecondFloor", &Child::jumpPowerOnSecondFloor)
        .Field("jumpDurationOnSecondFloor", &Child::jumpDurationOnSecondFloor)
        .Field("timeToMoveTo", &Child::timeToMoveTo)
        .Field("childsSkins", &Child::childsSkins)
        .Field("animator", &Child::animator)
        .Field("inCrowdCollider", &Child::inCrowdCollider)
        .Field("stunFX", &Child::stunFX)
        .Field("pointForGetGift", &Child::pointForGetGift)
        .Field("giftHoldParent", &Child::giftHoldParent)
        .Field("_heart", &Child::_heart)
        .Field("_heartSpawnPoint", &Child::_heartSpawnPoint)
        .Field("sadSmile", &Child::sadSmile);
    // stunFX, _heart, _heartSpawnPoint and sadSmile are not demanded because Child tests each
    // before use; without a spawn point, for example, the heart appears at the child's own
    // position.
    b.Check([](Child& c) -> std::string {
      // An empty list would pass the loop below, so it is tested first. Child::Init returns early
      // on one and shows no skin.
      if (c.childsSkins.empty()) return "childsSkins: a child needs at least one skin";
      // Init hides the listed skins and then shows one, skipping a null. With three entries and
      // the second one null, skin 1 would leave the child with nothing shown.
      for (engine::Model* m : c.childsSkins)
        if (!m) return "childsSkins: an entry is missing";
      if (!c.animator) return "animator: missing reference";
      // Child passes over a null collider silently, so without this check joining a crowd would
      // simply switch nothing on.
      if (!c.inCrowdCollider) return "inCrowdCollider: missing reference";
      return "";
    });
  });

  r.Register<Santa>("Santa", [](engine::TypeBuilder<Santa>& b) {
    // SantaHitBomb schedules SantaHitBombCancel by its string, hitImpactDuration later, and
    // cancels a pending one the same way. Renaming that method means changing the name here and
    // both strings in Santa.cpp together.
    b.Field("jumpPowerOnStart", &Santa::jumpPowerOnStart)
        .Field("jumpDurationOnStart", &Santa::jumpDurationOnStart)
        .Field("jumpPowerOnFloorChanging", &Santa::jumpPowerOnFloorChanging)
        .Field("jumpDurationOnFloorChanging", &Santa::jumpDurationOnFloorChanging)
        .Field("handTimeOfMovement", &Santa::handTimeOfMovement)
        .Field("hitImpactDuration", &Santa::hitImpactDuration)
        .Field("giftJumpPower", &Santa::giftJumpPower)
        .Field("giftJumpDuration", &Santa::giftJumpDuration)
        .Field("moveForwardDistance", &Santa::moveForwardDistance)
        .Field("moveForwardTime", &Santa::moveForwardTime)
        .Field("spawnGiftCountOnLose", &Santa::spawnGiftCountOnLose)
        .Field("animator", &Santa::animator)
        .Field("idleCollider", &Santa::idleCollider)
        .Field("runOnCrowdCollider", &Santa::runOnCrowdCollider)
        .Field("handLeftCollider", &Santa::handLeftCollider)
        .Field("handRightCollider", &Santa::handRightCollider)
        .Field("santaBag", &Santa::santaBag)
        .Field("bagPositionOnIdle", &Santa::bagPositionOnIdle)
        .Field("bagPositionOnCrowd", &Santa::bagPositionOnCrowd)
        .Field("stunFX", &Santa::stunFX)
        .Field("giftsForChild", &Santa::giftsForChild)
        .Field("_leftHandFX", &Santa::_leftHandFX)
        .Field("_rightHandFX", &Santa::_rightHandFX)
        .Method("SantaHitBombCancel", &Santa::SantaHitBombCancel)
        .Method("EnableLeftHandFX", &Santa::EnableLeftHandFX)
        .Method("DisableLeftHandFX", &Santa::DisableLeftHandFX)
        .Method("EnableRightHandFX", &Santa::EnableRightHandFX)
        .Method("DisableRightHandFX", &Santa::DisableRightHandFX);
    b.CountLimit("spawnGiftCountOnLose", &Santa::spawnGiftCountOnLose, 50);
    b.Check([](Santa& s) -> std::string {
      if (s.giftsForChild.empty()) return "giftsForChild: Santa needs at least one gift template";
      for (const engine::Prefab* p : s.giftsForChild)
        if (!p) return "giftsForChild: an entry is missing";
      if (!s.animator) return "animator: missing reference";
      // HitByCrowd switches idleCollider off and the other three on. SetObjectActive ignores a
      // null, so a missing collider would go unnoticed in play except for the contacts it fails to
      // report.
      if (!s.idleCollider) return "idleCollider: missing reference";
      if (!s.runOnCrowdCollider) return "runOnCrowdCollider: missing reference";
      if (!s.handLeftCollider) return "handLeftCollider: missing reference";
      if (!s.handRightCollider) return "handRightCollider: missing reference";
      if (!s.santaBag) return "santaBag: missing reference";
      // Santa::Init parents the bag to the idle point and JumpOnCrowdOnHit moves it to the crowd
      // point. Both pass the pointer to SetParent with no test of their own, so they rely on this
      // check.
      if (!s.bagPositionOnIdle) return "bagPositionOnIdle: missing reference";
      if (!s.bagPositionOnCrowd) return "bagPositionOnCrowd: missing reference";
      return "";
    });
  });

  r.Register<SantaBag>("SantaBag", [](engine::TypeBuilder<SantaBag>& b) {
    b.Field("bouncePercent", &SantaBag::bouncePercent)
        .Field("bounceTime", &SantaBag::bounceTime)
        .Field("minGiftSpawnCountOnHit", &SantaBag::minGiftSpawnCountOnHit)
        .Field("maxGiftSpawnCountOnHit", &SantaBag::maxGiftSpawnCountOnHit)
        .Field("explosionForce", &SantaBag::explosionForce)
        .Field("upwardsModifier", &SantaBag::upwardsModifier)
        .Field("bagEnterPosition", &SantaBag::bagEnterPosition)
        .Field("giftToSpawnWhenTakeBomb", &SantaBag::giftToSpawnWhenTakeBomb)
        .Field("bombExplosion", &SantaBag::bombExplosion);
    // Decoys burst out of the bag at once, each a body of its own: a handful is the design.
    b.CountLimit("minGiftSpawnCountOnHit", &SantaBag::minGiftSpawnCountOnHit, 50)
        .CountLimit("maxGiftSpawnCountOnHit", &SantaBag::maxGiftSpawnCountOnHit, 51);
    // Only the two references tested here are demanded; a bag with no bombExplosion passes this
    // check.
    b.Check([](SantaBag& bag) -> std::string {
      if (!bag.bagEnterPosition) return "bagEnterPosition: missing reference";
      if (!bag.giftToSpawnWhenTakeBomb) return "giftToSpawnWhenTakeBomb: missing reference";
      return "";
    });
  });

  // Made by the crowd at level start; nothing of it is tuned in a scene.
  r.Register<SantaPoint>("SantaPoint");
}
