// Decides which child stands on which point when the crowd changes: the start-up
// balance, swipe up, swipe down and every knock-out. One move at a time; each moved
// child animates to its new point afterwards.
#pragma once

#include <cstddef>
#include <vector>

class Crowd;
class ChildPoint;
class Child;

class CrowdReordering {
 public:
  explicit CrowdReordering(Crowd* crowd) : _crowd(crowd) {}

  // Room in the scratch lists for every point of the formation, so no reordering grows
  // them during play.
  void Reserve(std::size_t points);

  void ReorderChildsOnStart();
  void ReorderChildsPlusOneChild();
  void ReorderChildsMinusOneChild();
  // Occupied points of the crowd's list on that floor.
  int ChildCountOnFloor(bool secondFloor) const;

 private:
  enum class Jump { ToSecondFloorOnStart, ToSecondFloor, ToFirstFloor, OnFloor };

  void LiftStep(Jump jump);
  void ReorderAllToFirstFloor();
  void BalanceChildsCountOnAllFloors();
  void ReorderOnFloor(bool secondFloor);
  // Takes the child off `source`, gives it to `target` and starts its animation.
  void MoveChild(ChildPoint* source, ChildPoint* target, Jump jump);

  Crowd* _crowd;
  // Scratch lists kept with their capacity between calls.
  std::vector<ChildPoint*> _pool;
  std::vector<ChildPoint*> _floorPoints;
};
