// The crowd controller: its children and points, Santa's seat, contacts, gates, the
// vertical and lateral swipe commands and the finale.
#include "crowd/Crowd.h"

#include <algorithm>
#include <string>

#include "characters/Child.h"
#include "characters/Santa.h"
#include "characters/SantaPoint.h"
#include "crowd/ChildPoint.h"
#include "crowd/CrowdChildPointSearching.h"
#include "crowd/CrowdFormation.h"
#include "crowd/CrowdMovement.h"
#include "crowd/CrowdReordering.h"
#include "crowd/CrowdSwipeDetector.h"
#include "crowd/CrowdTilt.h"
#include "crowd/Final.h"
#include "flow/LevelManager.h"
#include "flow/Sounds.h"
#include "level_objects/IInteractArea.h"
#include "level_objects/Spawner.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Tween.h"
#include "ui/ITutorial.h"

namespace {
// Below this time scale (the tutorials' slow motion) interact areas never block.
constexpr float kSlowMotionScale = 0.9f;
// The crowd glides to the final point at this many times finalPointMovementSpeed.
constexpr float kFinalSpeedFactor = 10.0f;
}  // namespace

Crowd::Crowd() {
  // Companions in this order; the detector reads the two screen shares now, so it
  // always works with the defaults above, whatever the scene sets afterwards.
  _searching = std::make_unique<::CrowdChildPointSearching>(this);
  _reordering = std::make_unique<::CrowdReordering>(this);
  _tilt = std::make_unique<::CrowdTilt>(this);
  _swipeDetector = std::make_unique<::CrowdSwipeDetector>(this);
}

Crowd::~Crowd() = default;

// ---------------------------------------------------------------- set-up

void Crowd::Init(Modules::LevelManager* levelManager, CrowdMovement* crowdMovement) {
  _levelManager = levelManager;
  _crowdMovement = crowdMovement;
  if (!crowdFormation) {
    engine::LogError("Crowd: crowdFormation is missing");
    return;
  }
  CreateSantaPoint();
  _santaPoint->Init(santaZOffset, crowdFormation->SecondFloor(), crowdFormation->ThirdFloor());
  crowdFormation->Init(floorHeight);
  _childPoints = &crowdFormation->GetChildPositions();
  _currentMaxCountForFirstFloor = static_cast<int>(_childPoints->size()) / 2;
  // Every child the formation can hold, and every area of the road, fit from the start:
  // joining children and entered areas never grow a list during play.
  _childs.reserve(_childPoints->size());
  CrowdReordering().Reserve(_childPoints->size());
  for (ChildPoint* point : *_childPoints) point->transform().ReserveChildren(1);
  _interactAreas.reserve(engine::Eng().CountOfType<IInteractArea>());
  for (int i = 0; i < startCountChild; ++i) SpawnChildOnStartLevel();
  CrowdReordering().ReorderChildsOnStart();
  // The placement alone can fill the second floor with no lift to move the seat (a
  // full upper floor leaves the lifts no free point), so the seat follows it here too.
  UpdateSantaPointFloor();
}

void Crowd::CreateSantaPoint() {
  engine::GameObject* go = engine::Eng().CreateObject("SantaPoint");
  _santaPoint = go->AddComponent<::SantaPoint>();
  go->transform().SetParent(&transform(), false);
  // Behind the crowd's origin until SantaPoint.Init seats it on a floor.
  go->transform().SetLocalPosition(engine::Vector3(0, 0, -0.5f));
  go->transform().SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
}

// ---------------------------------------------------------------- children

ChildPoint* Crowd::FreePointOrReport() const {
  ChildPoint* point = _searching->GetFreeChildPointOnStart();
  if (!point)
    engine::LogInfo("No free child points for new child, max count is " +
                    std::to_string(_childPoints->size()));
  return point;
}

::Child* Crowd::MakeOwnChild() {
  if (!childPrefab) {
    engine::LogError("Crowd: childPrefab is missing");
    return nullptr;
  }
  engine::GameObject* go = engine::Eng().Instantiate(*childPrefab);
  if (!go) return nullptr;
  ::Child* child = go->GetComponent<::Child>();
  if (!child) {
    engine::LogError("Crowd: childPrefab has no Child");
    engine::Eng().Destroy(go);
    return nullptr;
  }
  go->SetName("Child" + std::to_string(_totalSpawnedCount));
  ++_totalSpawnedCount;
  return child;
}

bool Crowd::AddChild(::Child* child, bool fromSpawner) {
  ChildPoint* point = FreePointOrReport();
  if (!point) return false;
  if (!child) child = MakeOwnChild();
  if (!child) return false;
  _childs.push_back(child);
  child->transform().SetPosition(transform().position());
  child->transform().SetRotation(transform().rotation());
  child->Init(-1);
  if (fromSpawner) child->RunWithSanta(_withSanta);
  child->MoveToLocalPosition();
  child->JoinedCrowd(this);
  point->GiveChild(child);
  if (fromSpawner) {
    engine::Emit("child-joined", {{"count", ChildCount()}, {"spawner", true}});
    engine::Eng().audio().Play(Sounds::Join);
    child->Cheer();
  } else {
    engine::Emit("child-joined", {{"count", ChildCount()}});
  }
  return true;
}

void Crowd::SpawnChildOnStartLevel() { AddChild(nullptr, false); }

void Crowd::SpawnNewChild() {
  if (AddChild(nullptr, false)) CrowdReordering().ReorderChildsPlusOneChild();
}

void Crowd::AddChildFromSpawner(::Child* child) {
  if (!child) return;
  // A spawner child stays where the spawner put it when no point is free.
  AddChild(child, true);
}

void Crowd::RemoveChild(::Child* child) {
  auto it = std::find(_childs.begin(), _childs.end(), child);
  if (!child || it == _childs.end()) {
    // Only the crowd's own children leave it; anything else would end the level twice.
    engine::LogWarning("Crowd: RemoveChild for a child that is not in the crowd");
    return;
  }
  for (ChildPoint* p : *_childPoints) {
    if (p->Child() == child) {
      p->GetChild();
      break;
    }
  }
  _childs.erase(it);
  child->LeftCrowd();
  engine::Emit("child-left", {{"count", ChildCount()}});
  CrowdReordering().ReorderChildsMinusOneChild();
  if (_childs.empty()) CrowdLostAllChildren();
}

void Crowd::CrowdLostAllChildren() {
  _levelLost = true;
  if (_levelManager) _levelManager->LevelLost();
  if (_santaPoint) _santaPoint->MoveToGroundOnLevelLost();
}

int Crowd::CountOnFloor(bool secondFloor) const {
  int count = 0;
  for (const ChildPoint* p : *_childPoints)
    if (!p->Empty() && p->SecondFloor() == secondFloor) ++count;
  return count;
}

int Crowd::FirstFloorCount() const { return CountOnFloor(false); }
int Crowd::SecondFloorCount() const { return CountOnFloor(true); }

int Crowd::SantaPointFloor() const { return _santaPoint ? _santaPoint->CurrentFloor() : 0; }

bool Crowd::CheckIfAnyoneLeftOnSecondFloor() const { return CountOnFloor(true) > 0; }

void Crowd::UpdateSantaPointFloor() {
  if (!_santaPoint) return;
  const bool anyoneAbove = CheckIfAnyoneLeftOnSecondFloor();
  if (_santaPoint->CurrentFloor() == 0 && anyoneAbove) {
    _santaPoint->MoveSecondFloor();
    engine::Emit("seat-floor", {{"floor", 1}});
    engine::Eng().audio().Play(Sounds::FloorUp);
  } else if (_santaPoint->CurrentFloor() == 1 && !anyoneAbove) {
    _santaPoint->MoveFirstFloor();
    engine::Emit("seat-floor", {{"floor", 0}});
    engine::Eng().audio().Play(Sounds::FloorDown);
  }
}

void Crowd::CrowdHitSanta(::Santa* santa) {
  if (!santa) return;
  if (_santaPoint) _santaPoint->GiveSanta(santa);
  _santa = santa;
  _withSanta = true;
  for (::Child* child : _childs) child->RunWithSanta(true);
}

// ---------------------------------------------------------------- frame and contacts

void Crowd::Update() {
  CrowdTilt().TiltFloors(transform().position().x);
  // After the finish, and once the level is lost, the player's swipes are no longer
  // read: an empty crowd has no lane to change.
  if (!_reachFinal && !_levelLost) CrowdSwipeDetector().SwipeDetection();
}

void Crowd::OnTriggerEnter(engine::Collider& other) {
  // Road objects keep their component on the parent of their tagged collider.
  engine::Transform* parent = other.transform().parent();
  if (!parent) return;
  engine::GameObject& road = parent->gameObject();

  if (other.CompareTag("SpawnerCollider")) {
    if (Spawner* spawner = road.GetComponent<Spawner>()) {
      spawner->CrowdHitSpawner();
      // The count is read again on every pass.
      for (size_t i = 0; i < spawner->SpawnedChildren().size(); ++i)
        AddChildFromSpawner(spawner->SpawnedChildren()[i]);
    }
  }
  if (other.CompareTag("FinalCollider")) {
    ::Final* final = road.GetComponent<::Final>();
    // The finale starts once per level, also with a second finish in the scene.
    if (final && !_reachFinal) {
      _reachFinal = true;
      final->CrowdHitFinal();
      if (_levelManager) _levelManager->CrowdReachFinal();
      MoveToFinalPoint(final);
    }
  }
  if (other.CompareTag("InteractArea")) {
    if (IInteractArea* area = road.GetComponent<IInteractArea>()) _interactAreas.push_back(area);
  }
}

void Crowd::OnTriggerExit(engine::Collider& other) {
  if (!other.CompareTag("InteractArea")) return;
  engine::Transform* parent = other.transform().parent();
  if (!parent) return;
  IInteractArea* area = parent->gameObject().GetComponent<IInteractArea>();
  if (!area) return;
  auto it = std::find(_interactAreas.begin(), _interactAreas.end(), area);
  if (it != _interactAreas.end()) _interactAreas.erase(it);
}

// ---------------------------------------------------------------- vertical swipes

void Crowd::SwipeUp() {
  // While Santa rides the second floor a swipe up has nothing to build.
  if (!_canSwipeYUp || SantaPointFloor() == 1) {
    AnswerRefusedFloorChange(true);
    return;
  }
  if (_iTutorial) _iTutorial->SwipeUpIsDone();
  // floor(0.6 n), in integers so that no rounding can shift it.
  _currentMaxCountForFirstFloor = ChildCount() * 3 / 5;
  CrowdReordering().ReorderChildsPlusOneChild();
}

void Crowd::SwipeDown() {
  if (!_canSwipeYDown) {
    AnswerRefusedFloorChange(false);
    return;
  }
  if (_iTutorial) _iTutorial->SwipeDownIsDone();
  _currentMaxCountForFirstFloor = static_cast<int>(_childPoints->size()) / 2;
  const bool wasUp = SantaPointFloor() != 0;
  if (wasUp) CrowdReordering().ReorderChildsMinusOneChild();
  // Already down, or more children than the first floor holds: Santa stays where he is.
  if (!wasUp || SantaPointFloor() != 0) AnswerRefusedFloorChange(false);
}

void Crowd::AnswerRefusedFloorChange(bool up) {
  // Heard like a refused lane change, with or without Santa on board.
  engine::Eng().audio().Play(Sounds::Nudge);
  if (_withSanta && _santa) _santa->BounceOnRefusedFloorChange(up);
}

// ---------------------------------------------------------------- lateral swipes

void Crowd::SwipeLeft() {
  // The tests run in this order; any refusal answers with the nudge.
  if (!CheckIfCanSlide(true) || !_withSanta || !_canSwipeXLeft) {
    if (_crowdMovement) _crowdMovement->TrySlideLeftAnimation();
    return;
  }
  if (_iTutorial) _iTutorial->SwipeLeftIsDone();
  if (_crowdMovement) _crowdMovement->SlideLeft();
}

void Crowd::SwipeRight() {
  if (!CheckIfCanSlide(false) || !_withSanta || !_canSwipeXRight) {
    if (_crowdMovement) _crowdMovement->TrySlideRightAnimation();
    return;
  }
  if (_iTutorial) _iTutorial->SwipeRightIsDone();
  if (_crowdMovement) _crowdMovement->SlideRight();
}

bool Crowd::CheckIfCanSlide(bool left) const {
  if (engine::Eng().time.timeScale < kSlowMotionScale) return true;
  const float x = transform().position().x;
  // An area exactly at the crowd's x blocks both sides.
  for (const IInteractArea* area : _interactAreas) {
    if (left && area->XPosition() <= x) return false;
    if (!left && area->XPosition() >= x) return false;
  }
  return true;
}

// ---------------------------------------------------------------- finale

void Crowd::MoveToFinalPoint(::Final* final) {
  engine::Transform* to = final->FinalPointMoveTo();
  if (!to) {
    engine::LogError("Final: finalPointMoveTo is missing");
    FinalAnimation(final);
    return;
  }
  engine::tw::Move(transform(), to->position(), finalPointMovementSpeed * kFinalSpeedFactor)
      .SetSpeedBased()
      .OnComplete([this, final] { FinalAnimation(final); })
      .SetLink(&gameObject());
}

void Crowd::FinalAnimation(::Final* final) {
  if (_santaPoint) _santaPoint->MoveToFinalGround();
  const std::vector<ChildPoint*>& places = final->FinalPositions();
  if (_childs.size() > places.size()) engine::LogInfo("TO MANY CHILDS FOR FINAL");
  // Places go out in point order, first floor first, with no gaps for empty points.
  size_t place = 0;
  for (ChildPoint* p : *_childPoints) {
    if (p->Empty()) continue;
    ::Child* child = p->Child();
    // The point keeps the child on record; only the transform is detached.
    child->transform().SetParent(nullptr, true);
    if (!places.empty()) {
      // Children beyond the last place share the last one instead of reading past
      // the list; they still get their gift below.
      ChildPoint* target = places[std::min(place, places.size() - 1)];
      child->MoveToFinalPosition(&target->transform(), &transform(), p->SecondFloor());
    }
    ++place;
  }
  engine::tw::DelayedCall(delayToStartThrow,
                          [this, final] {
                            GiveGiftsToChildren();
                            final->Celebrate();
                          },
                          true)
      .SetLink(&gameObject());
}

void Crowd::GiveGiftsToChildren() {
  if (_santa) {
    // All throws start in this frame; the count is read again on every pass.
    for (size_t i = 0; i < _childs.size(); ++i) _santa->ThrowGiftToChild(_childs[i]);
  } else {
    engine::LogWarning("Crowd: no Santa on the crowd to throw the gifts");
  }
  if (_levelManager) _levelManager->LevelWin();
}
