// Point searches. Distances are squared: the order is the same and no root is taken.
#include "crowd/CrowdChildPointSearching.h"

#include <limits>

#include "crowd/ChildPoint.h"
#include "crowd/Crowd.h"
#include "platform/core/Engine.h"

namespace {
// Linear scans over a list of child points that return one of its pointers, or null when nothing
// qualifies. Three of the searches share one filter on floor and emptiness; the start-up search
// and the closest search without a floor argument test emptiness alone. Searching moves no child,
// so a caller that wants a different point next time has to move a child between two searches.
bool Matches(const ChildPoint* p, bool secondFloor, bool empty) {
  return p && p->SecondFloor() == secondFloor && p->Empty() == empty;
}
}  // namespace

ChildPoint* CrowdChildPointSearching::GetFreeChildPointOnStart() const {
  for (ChildPoint* p : _crowd->ChildPoints())
    if (p && p->Empty()) return p;
  return nullptr;
}

ChildPoint* CrowdChildPointSearching::FindFarthestChildPoint(
    const std::vector<ChildPoint*>& childPoints, engine::Vector3 position, bool secondFloor,
    bool empty) const {
  ChildPoint* best = nullptr;
  // Starting at 0 with a strict test: a candidate exactly at `position` never wins.
  float bestDistance = 0;
  for (ChildPoint* p : childPoints) {
    if (!Matches(p, secondFloor, empty)) continue;
    float d = engine::SqrDistance(position, p->transform().position());
    // With squared distances 0, 4, 9 and 9 the first 9 is returned; a list whose only candidate
    // gives 0 returns null.
    if (d > bestDistance) {
      bestDistance = d;
      best = p;
    }
  }
  if (!best) engine::LogWarning("NO FarthestChildPoint");
  return best;
}

ChildPoint* CrowdChildPointSearching::FindClosestChildPoint(
    const std::vector<ChildPoint*>& childPoints, engine::Vector3 position, bool secondFloor,
    bool empty) const {
  ChildPoint* best = nullptr;
  // Infinity lets the first candidate at a finite distance win, even one at distance 0.
  float bestDistance = std::numeric_limits<float>::infinity();
  for (ChildPoint* p : childPoints) {
    if (!Matches(p, secondFloor, empty)) continue;
    float d = engine::SqrDistance(position, p->transform().position());
    if (d < bestDistance) {
      bestDistance = d;
      best = p;
    }
  }
  if (!best) engine::LogWarning("NO ClosestChildPoint");
  return best;
}

ChildPoint* CrowdChildPointSearching::GetFirstPoint(const std::vector<ChildPoint*>& childPoints,
                                                    bool secondFloor, bool empty) const {
  for (ChildPoint* p : childPoints)
    if (Matches(p, secondFloor, empty)) return p;
  engine::LogWarning("NO ClosestChildPoint");
  return nullptr;
}

ChildPoint* CrowdChildPointSearching::FindClosestChildPoint(
    const std::vector<ChildPoint*>& childPoints, engine::Vector3 position) const {
  ChildPoint* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (ChildPoint* p : childPoints) {
    // Empty points are skipped here because this search looks for a child to fetch. A caller can
    // therefore leave its own empty target in the list without getting it back as the source.
    if (!p || p->Empty()) continue;
    float d = engine::SqrDistance(position, p->transform().position());
    if (d < bestDistance) {
      bestDistance = d;
      best = p;
    }
  }
  if (!best) engine::LogWarning("NO ClosestChildPoint");
  return best;
}
