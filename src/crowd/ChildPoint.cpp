// One formation slot and the child standing on it.
#include "crowd/ChildPoint.h"

#include "characters/Child.h"
#include "platform/core/Engine.h"

void ChildPoint::Init(bool secondFloor) {
  ClearPoint();
  _secondFloor = secondFloor;
}

void ChildPoint::GiveChild(::Child* child) {
  if (!child) {
    engine::LogWarning("NO CHILD TO TAKE");
    return;
  }
  _child = child;
  _empty = false;
  // The child keeps its world pose; its own tween carries it to the point's origin.
  child->transform().SetParent(&transform(), true);
}

::Child* ChildPoint::GetChild() {
  if (_empty || !_child) {
    engine::LogWarning("NO CHILD TO GIVE");
    ClearPoint();
    return nullptr;
  }
  ::Child* child = _child;
  ClearPoint();
  child->transform().SetParent(nullptr, true);
  return child;
}

void ChildPoint::ClearPoint() {
  _child = nullptr;
  _empty = true;
}
