// The running crowd: owns its children and their points, Santa's seat and four plain
// companions (point search, reordering, tilt, swipe detector); routes the crowd's
// trigger contacts, holds the swipe gates and plays the finale.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/GameObject.h"

namespace Modules {
class LevelManager;
}
namespace engine {
class Collider;
struct Prefab;
}
class Child;
class ChildPoint;
class CrowdFormation;
class CrowdMovement;
class CrowdChildPointSearching;
class CrowdReordering;
class CrowdTilt;
class CrowdSwipeDetector;
class Final;
class IInteractArea;
class ITutorial;
class Santa;
class SantaPoint;

class Crowd : public engine::Component {
 public:
  // Sets the designer defaults and creates the companions; the swipe detector reads
  // its two screen shares here, before a scene's values are applied.
  Crowd();
  ~Crowd() override;

  // --- designer values ---
  int startCountChild = 1;
  float floorHeight = 1.55f;
  int minCountForSecondFloor = 3;
  float angleRotateTo = 15;       // degrees
  float angleRotateSpeed = 5;     // x10 degrees per second
  float santaZOffset = -0.5f;     // world units along the road
  float minYScreenPercentForSwipe = 0.1f;
  float minXScreenPercentForSwipe = 0.1f;
  float delayBetweenSwipes = 1;   // seconds of the detector's frame clock
  float swipeXSensitive = 1;
  float swipeYSensitive = 1;
  float finalPointMovementSpeed = 1;  // x10 world units per second
  float delayToStartThrow = 1;        // seconds of real time

  // --- references set in the scene ---
  CrowdFormation* crowdFormation = nullptr;
  engine::Transform* pointToLook = nullptr;
  const engine::Prefab* childPrefab = nullptr;

  // --- operations ---
  void Init(Modules::LevelManager* levelManager, CrowdMovement* crowdMovement);
  void SpawnNewChild();
  void RemoveChild(::Child* child);
  void UpdateSantaPointFloor();
  void CrowdHitSanta(::Santa* santa);
  void SetITutorial(ITutorial* iTutorial) { _iTutorial = iTutorial; }

  void FreezeSwipeXLeft() { _canSwipeXLeft = false; }
  void FreezeSwipeXRight() { _canSwipeXRight = false; }
  void FreezeSwipeYUp() { _canSwipeYUp = false; }
  void FreezeSwipeYDown() { _canSwipeYDown = false; }
  void UnfreezeSwipeXLeft() { _canSwipeXLeft = true; }
  void UnfreezeSwipeXRight() { _canSwipeXRight = true; }
  void UnfreezeSwipeYUp() { _canSwipeYUp = true; }
  void UnfreezeSwipeYDown() { _canSwipeYDown = true; }

  void SwipeUp();
  void SwipeDown();
  void SwipeLeft();
  void SwipeRight();
  // True when no listed interact area blocks a lane change to that side.
  bool CheckIfCanSlide(bool left) const;

  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  // --- properties ---
  CrowdFormation* Formation() const { return crowdFormation; }
  engine::Transform* PointToLook() const { return pointToLook; }
  Modules::LevelManager* LevelManager() const { return _levelManager; }
  const std::vector<::Child*>& Childs() const { return _childs; }
  const std::vector<ChildPoint*>& ChildPoints() const { return *_childPoints; }
  int MINCountForSecondFloor() const { return minCountForSecondFloor; }
  int CurrentMaxCountForFirstFloor() const { return _currentMaxCountForFirstFloor; }
  float AngleRotateTo() const { return angleRotateTo; }
  float AngleRotateSpeed() const { return angleRotateSpeed; }
  float MinXScreenPercentForSwipe() const { return minXScreenPercentForSwipe; }
  float MinYScreenPercentForSwipe() const { return minYScreenPercentForSwipe; }
  float DelayBetweenSwipes() const { return delayBetweenSwipes; }
  float SwipeXSensitive() const { return swipeXSensitive; }
  float SwipeYSensitive() const { return swipeYSensitive; }
  ::CrowdChildPointSearching& CrowdChildPointSearching() const { return *_searching; }

  // --- read by the headless runner, the tests and the tutorials ---
  int ChildCount() const { return static_cast<int>(_childs.size()); }
  int FirstFloorCount() const;
  int SecondFloorCount() const;
  // Floor of Santa's seat: 0 above the first floor, 1 above the second.
  int SantaPointFloor() const;
  bool WithSanta() const { return _withSanta; }
  bool ReachedFinal() const { return _reachFinal; }
  ::SantaPoint* GetSantaPoint() const { return _santaPoint; }
  ::Santa* GetSanta() const { return _santa; }
  CrowdMovement* GetCrowdMovement() const { return _crowdMovement; }
  const std::vector<IInteractArea*>& InteractAreas() const { return _interactAreas; }
  bool CanSwipeXLeft() const { return _canSwipeXLeft; }
  bool CanSwipeXRight() const { return _canSwipeXRight; }
  bool CanSwipeYUp() const { return _canSwipeYUp; }
  bool CanSwipeYDown() const { return _canSwipeYDown; }

 private:
  // Tests set Santa's presence and the first floor's share without a whole level.
  friend struct CrowdTestAccess;

  ::CrowdReordering& CrowdReordering() const { return *_reordering; }
  ::CrowdTilt& CrowdTilt() const { return *_tilt; }
  ::CrowdSwipeDetector& CrowdSwipeDetector() const { return *_swipeDetector; }

  void CreateSantaPoint();
  void SpawnChildOnStartLevel();
  // Makes a child from `childPrefab` named "Child<n>"; null when no template.
  ::Child* MakeOwnChild();
  // Puts a new child on the first free point, or logs the full formation. False when
  // nothing was added.
  bool AddChild(::Child* child, bool fromSpawner);
  ChildPoint* FreePointOrReport() const;
  void AddChildFromSpawner(::Child* child);
  void CrowdLostAllChildren();
  bool CheckIfAnyoneLeftOnSecondFloor() const;
  int CountOnFloor(bool secondFloor) const;
  // A refused swipe up or down: Santa's model hops or dips, nothing else changes.
  void AnswerRefusedFloorChange(bool up);

  // Finale.
  void MoveToFinalPoint(::Final* final);
  void FinalAnimation(::Final* final);
  void GiveGiftsToChildren();

  Modules::LevelManager* _levelManager = nullptr;
  CrowdMovement* _crowdMovement = nullptr;
  std::vector<ChildPoint*> _noPoints;
  // The formation's own list after Init (the same object, not a copy).
  std::vector<ChildPoint*>* _childPoints = &_noPoints;
  std::vector<::Child*> _childs;
  std::vector<IInteractArea*> _interactAreas;
  ::SantaPoint* _santaPoint = nullptr;
  ::Santa* _santa = nullptr;
  ITutorial* _iTutorial = nullptr;
  bool _reachFinal = false;
  bool _levelLost = false;  // the last child has left
  bool _withSanta = false;
  bool _canSwipeXLeft = true;
  bool _canSwipeXRight = true;
  bool _canSwipeYUp = true;
  bool _canSwipeYDown = true;
  int _totalSpawnedCount = 0;
  int _currentMaxCountForFirstFloor = 0;

  std::unique_ptr<::CrowdChildPointSearching> _searching;
  std::unique_ptr<::CrowdReordering> _reordering;
  std::unique_ptr<::CrowdTilt> _tilt;
  std::unique_ptr<::CrowdSwipeDetector> _swipeDetector;
};
