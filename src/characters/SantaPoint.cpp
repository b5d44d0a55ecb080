// Santa's seat on the crowd: floor changes and the two groundings at the end of a level.
#include "characters/SantaPoint.h"

#include "characters/Santa.h"
#include "platform/tween/Tween.h"

using engine::Vector3;

void SantaPoint::Init(float zOffset, engine::Transform* secondFloorParent, engine::Transform* thirdFloorParent) {
  _t = &transform();
  _zOffset = zOffset;
  _floorsParent.push_back(secondFloorParent);
  _floorsParent.push_back(thirdFloorParent);
  // A floor change puts the seat, and Santa stepping off it for a moment, under a floor
  // or the seat's first parent: room for both there now, not in the middle of a level.
  for (engine::Transform* parent : {_t->parent(), secondFloorParent, thirdFloorParent})
    if (parent) parent->ReserveChildren(static_cast<size_t>(parent->childCount()) + 2);
  _t->SetLocalPosition(GetLocalPositionWithOffset());
  UpdatePointPosition();
}

void SantaPoint::UpdatePointPosition() {
  if (!_t) return;
  // Santa steps off while the seat moves, then jumps from where he stood.
  if (_santa) _santa->transform().SetParent(_t->parent(), true);
  // An index outside the list leaves the seat under its present parent; its local position is
  // still reset below.
  if (_currentFloor >= 0 && _currentFloor < static_cast<int>(_floorsParent.size()))
    _t->SetParent(_floorsParent[_currentFloor], true);
  _t->SetLocalPosition(GetLocalPositionWithOffset());
  if (_santa) {
    _santa->transform().SetParent(_t, true);
    _santa->JumpOnFloorChanging();
  }
  engine::tw::RotateLocal(*_t, Vector3(0), 0.1f);
}

// Does nothing until Init has set _t. Santa keeps his world position when attached, and his own
// jump then brings him to the seat's local zero.
void SantaPoint::GiveSanta(Santa* santa) {
  if (!santa || !_t) return;
  _santa = santa;
  santa->transform().SetParent(_t, true);
  santa->JumpOnCrowdOnHit();
}

void SantaPoint::MoveSecondFloor() {
  _currentFloor = 1;
  UpdatePointPosition();
}

void SantaPoint::MoveFirstFloor() {
  _currentFloor = 0;
  UpdatePointPosition();
}

void SantaPoint::MoveToFinalGround() { MoveToGround(true); }
void SantaPoint::MoveToGroundOnLevelLost() { MoveToGround(false); }

// Santa is detached first so that dropping the seat to height 0 does not drag him along;
// reattached at his old height, he then makes the descent with his own tween.
void SantaPoint::MoveToGround(bool final) {
  if (!_t) return;
  if (_santa) _santa->transform().SetParent(_t->parent(), true);
  // With no parent, the seat stops following the crowd and stays where it is grounded.
  _t->SetParent(nullptr, true);
  const Vector3 p = _t->position();
  _t->SetPosition(Vector3(p.x, 0, p.z));
  if (_santa) {
    _santa->transform().SetParent(_t, true);
    if (final) _santa->FinalJumpToGround();
    else _santa->JumpGroundLevelLost();
  }
  // The seat is now a root, so zero local rotation lines it up with the world axes.
  engine::tw::RotateLocal(*_t, Vector3(0), 0.1f);
}
