// One slot of a formation: holds at most one child, which stands at the slot's origin
// as a child object of the slot's transform.
#pragma once

#include "platform/core/GameObject.h"

class Child;

class ChildPoint : public engine::Component {
 public:
  void Init(bool secondFloor);
  // The point becomes the child's parent; the child keeps its world pose and animates
  // to the point's origin on its own.
  void GiveChild(::Child* child);
  // Takes the child off the point (it keeps its world pose, with no parent). On an
  // empty point: warning "NO CHILD TO GIVE" and null.
  ::Child* GetChild();

  ::Child* Child() const { return _child; }
  bool Empty() const { return _empty; }
  bool SecondFloor() const { return _secondFloor; }
  engine::Transform& ChildPositionTransform() const { return transform(); }

 private:
  void ClearPoint();

  ::Child* _child = nullptr;
  bool _empty = true;
  bool _secondFloor = false;
};
