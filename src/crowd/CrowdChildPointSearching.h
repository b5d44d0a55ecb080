// Point searches by emptiness, floor and squared distance; the crowd places new
// children with it and the reordering picks every move's source and target.
#pragma once

#include <vector>

#include "platform/core/Math.h"

class Crowd;
class ChildPoint;

class CrowdChildPointSearching {
 public:
  explicit CrowdChildPointSearching(Crowd* crowd) : _crowd(crowd) {}

  // First empty point of the crowd's list, either floor; null without a message.
  ChildPoint* GetFreeChildPointOnStart() const;
  // Farthest candidate on `secondFloor` with `Empty() == empty`; a candidate at distance
  // 0 is never chosen; earlier wins ties. Warning "NO FarthestChildPoint" on none.
  ChildPoint* FindFarthestChildPoint(const std::vector<ChildPoint*>& childPoints,
                                     engine::Vector3 position, bool secondFloor,
                                     bool empty) const;
  // Closest candidate; earlier wins ties. Warning "NO ClosestChildPoint" on none.
  ChildPoint* FindClosestChildPoint(const std::vector<ChildPoint*>& childPoints,
                                    engine::Vector3 position, bool secondFloor,
                                    bool empty) const;
  // First candidate in list order. Warning "NO ClosestChildPoint" on none.
  ChildPoint* GetFirstPoint(const std::vector<ChildPoint*>& childPoints, bool secondFloor,
                            bool empty) const;
  // Closest occupied point of either floor. Warning "NO ClosestChildPoint" on none.
  ChildPoint* FindClosestChildPoint(const std::vector<ChildPoint*>& childPoints,
                                    engine::Vector3 position) const;

 private:
  Crowd* _crowd;
};
