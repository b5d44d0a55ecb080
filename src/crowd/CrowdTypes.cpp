// Field registry entries of the crowd components, their designer guarantees, and the
// scene rule that the finish has a place for every point of the crowd.
#include <string>
#include <vector>

#include "crowd/ChildPoint.h"
#include "crowd/Crowd.h"
#include "crowd/CrowdFormation.h"
#include "crowd/CrowdMovement.h"
#include "crowd/Final.h"
#include "flow/GameTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/ObjectPath.h"
#include "platform/core/Particles.h"
#include "platform/physics/Physics.h"
#include "platform/core/Registry.h"

namespace {

// Every component of type T below `roots`, inactive objects included.
template <class T>
void CollectAll(const std::vector<engine::GameObject*>& roots, std::vector<T*>& out) {
  for (engine::GameObject* root : roots) root->GetComponentsInChildren<T>(out, true);
}

// Points the crowd's Init will generate: the template once per floor.
int CrowdPointCount(const Crowd& crowd) {
  // A crowd with no formation counts as 0 points, so the place comparison below cannot fail on it;
  // the Crowd's own check reports the missing reference instead.
  if (!crowd.crowdFormation) return 0;
  const int perFloor = crowd.crowdFormation->TemplateCount();
  // Only a height of exactly 0 means one floor; a negative height still doubles the count. With a
  // template of 12 points, a height of 1.5 gives 24 and a height of 0 gives 12.
  return crowd.floorHeight != 0 ? 2 * perFloor : perFloor;
}

using engine::PathOf;

// A finish with fewer places than the crowd has points would leave children with no
// place to run to; such a level is refused.
std::string FinalHasPlaceForEveryPoint(engine::Engine&, const std::vector<engine::GameObject*>& roots) {
  // Both lists are filled from all roots before anything is compared, so a crowd and a finish
  // under different roots still meet. A scene without one of the two passes, because the loops
  // have no pair to test.
  std::vector<Crowd*> crowds;
  std::vector<Final*> finals;
  CollectAll(roots, crowds);
  CollectAll(roots, finals);
  for (const Final* final : finals) {
    if (!final->finalFormation) continue;  // refused by the Final's own check
    // Not doubled the way the crowd's count is: Final::Start lays its formation out with Init(0),
    // so the template is used for a single floor.
    const int places = final->finalFormation->TemplateCount();
    for (const Crowd* crowd : crowds) {
      const int points = CrowdPointCount(*crowd);
      // Equal counts pass: 24 places serve a two-floor crowd of 12 per floor, while 13 per floor
      // makes 26 points and is refused. The first failing pair ends the search, so one message
      // comes back even when several pairs fail.
      if (places < points)
        return "object " + PathOf(final->gameObject()) + ": component Final: finalFormation: " +
               std::to_string(places) + " final places, fewer than the " +
               std::to_string(points) + " points of the crowd " + PathOf(crowd->gameObject());
    }
  }
  return "";
}

}  // namespace

// Ties each registered string name to a C++ type or member. The strings are independent of the C++
// identifiers, so renaming a member leaves its registered name as it was.
void RegisterCrowdTypes(engine::Registry& r) {
  r.Register<ChildPoint>("ChildPoint");

  r.Register<CrowdFormation>("CrowdFormation", [](engine::TypeBuilder<CrowdFormation>& b) {
    b.Field("formationPointsParent", &CrowdFormation::formationPointsParent)
        .Field("firstFloor", &CrowdFormation::firstFloor)
        .Field("secondFloor", &CrowdFormation::secondFloor)
        .Field("thirdFloor", &CrowdFormation::thirdFloor);
    // The upper floors are not demanded here, because a formation used by a Final has one floor
    // and CrowdTilt skips a null floor. The Crowd check below asks for them on its own formation.
    b.Check([](CrowdFormation& f) -> std::string {
      if (!f.formationPointsParent) return "formationPointsParent: missing reference";
      if (!f.firstFloor) return "firstFloor: missing reference";
      return "";
    });
  });

  // LevelHasItsModules in the flow folder finds this type by the string "Crowd". Under another
  // name its lookup would count 0 and a level holding a crowd would be reported as lacking one.
  r.Register<Crowd>("Crowd", [](engine::TypeBuilder<Crowd>& b) {
    b.Field("startCountChild", &Crowd::startCountChild)
        .Field("floorHeight", &Crowd::floorHeight)
        .Field("minCountForSecondFloor", &Crowd::minCountForSecondFloor)
        .Field("angleRotateTo", &Crowd::angleRotateTo)
        .Field("angleRotateSpeed", &Crowd::angleRotateSpeed)
        .Field("santaZOffset", &Crowd::santaZOffset)
        .Field("minYScreenPercentForSwipe", &Crowd::minYScreenPercentForSwipe)
        .Field("minXScreenPercentForSwipe", &Crowd::minXScreenPercentForSwipe)
        .Field("delayBetweenSwipes", &Crowd::delayBetweenSwipes)
        .Field("swipeXSensitive", &Crowd::swipeXSensitive)
        .Field("swipeYSensitive", &Crowd::swipeYSensitive)
        .Field("finalPointMovementSpeed", &Crowd::finalPointMovementSpeed)
        .Field("delayToStartThrow", &Crowd::delayToStartThrow)
        .Field("crowdFormation", &Crowd::crowdFormation)
        .Field("pointToLook", &Crowd::pointToLook)
        .Field("childPrefab", &Crowd::childPrefab)
        .Method("SpawnNewChild", &Crowd::SpawnNewChild)
        .Method("FreezeSwipeXLeft", &Crowd::FreezeSwipeXLeft)
        .Method("FreezeSwipeXRight", &Crowd::FreezeSwipeXRight)
        .Method("FreezeSwipeYUp", &Crowd::FreezeSwipeYUp)
        .Method("FreezeSwipeYDown", &Crowd::FreezeSwipeYDown)
        .Method("UnfreezeSwipeXLeft", &Crowd::UnfreezeSwipeXLeft)
        .Method("UnfreezeSwipeXRight", &Crowd::UnfreezeSwipeXRight)
        .Method("UnfreezeSwipeYUp", &Crowd::UnfreezeSwipeYUp)
        .Method("UnfreezeSwipeYDown", &Crowd::UnfreezeSwipeYDown);
    // The finish has 24 places; children past the formation's points have nowhere to stand.
    b.CountLimit("startCountChild", &Crowd::startCountChild, 100);
    b.Check([](Crowd& c) -> std::string {
      // Has to come first, since the floor tests below read through this pointer.
      if (!c.crowdFormation) return "crowdFormation: missing reference";
      if (!c.childPrefab) return "childPrefab: missing reference";
      // Santa's two seats hang on the second and third floors.
      if (!c.crowdFormation->secondFloor) return "crowdFormation: its secondFloor is missing";
      // Asked for whatever floorHeight is, so a crowd that fills only one floor still needs both
      // upper floor objects.
      if (!c.crowdFormation->thirdFloor) return "crowdFormation: its thirdFloor is missing";
      return "";
    });
  });

  // This name is also looked up as a string by LevelHasItsModules, so the two must change
  // together.
  r.Register<CrowdMovement>("CrowdMovement", [](engine::TypeBuilder<CrowdMovement>& b) {
    b.Field("moveSpeed", &CrowdMovement::moveSpeed)
        .Field("slideXSpeed", &CrowdMovement::slideXSpeed)
        .Field("trySlideXDistance", &CrowdMovement::trySlideXDistance)
        .Field("trySlideXTime", &CrowdMovement::trySlideXTime)
        .Field("xDistance", &CrowdMovement::xDistance)
        .Method("StartMove", &CrowdMovement::StartMove)
        .Method("StopMove", &CrowdMovement::StopMove)
        .Method("SlideLeft", &CrowdMovement::SlideLeft)
        .Method("SlideRight", &CrowdMovement::SlideRight);
  });

  r.Register<Final>("Final", [](engine::TypeBuilder<Final>& b) {
    b.Field("finalFormation", &Final::finalFormation)
        .Field("finalCollider", &Final::finalCollider)
        .Field("finalPointMoveTo", &Final::finalPointMoveTo)
        .Field("confetti", &Final::confetti);
    // confetti is left out on purpose: it is optional, and Final::Celebrate returns early when it
    // is null.
    b.Check([](Final& f) -> std::string {
      if (!f.finalFormation) return "finalFormation: missing reference";
      if (!f.finalCollider) return "finalCollider: missing reference";
      if (!f.finalPointMoveTo) return "finalPointMoveTo: missing reference";
      return "";
    });
  });

  // Registered for the scene because it compares two components, while a Check receives just one.
  // It skips null formations itself, so it does not depend on the component checks having run
  // before it.
  r.AddSceneCheck(FinalHasPlaceForEveryPoint);
}
