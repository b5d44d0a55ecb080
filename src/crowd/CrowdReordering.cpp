// Floor reordering: every change is a move of one child from a source point to a
// target point, followed by that child's own animation.
#include "crowd/CrowdReordering.h"

#include <algorithm>

#include "characters/Child.h"
#include "crowd/ChildPoint.h"
#include "crowd/Crowd.h"
#include "crowd/CrowdChildPointSearching.h"

namespace {
// Redistributes children over the points of the crowd's list. In the methods below, n is the
// number of children, c the current maximum for the first floor and m the minimum for the second.
// Each entry point compares these, picks a source and a target through the point searches, and
// hands the child over in MoveChild. The searches read live occupancy, so each move must be
// complete before the next search. Both compacting methods refill the shared scratch list _pool at
// their start and remove each target from it once handled.
void RemoveFirst(std::vector<ChildPoint*>& list, ChildPoint* p) {
  auto it = std::find(list.begin(), list.end(), p);
  if (it != list.end()) list.erase(it);
}
}  // namespace

int CrowdReordering::ChildCountOnFloor(bool secondFloor) const {
  int count = 0;
  for (const ChildPoint* p : _crowd->ChildPoints())
    if (!p->Empty() && p->SecondFloor() == secondFloor) ++count;
  return count;
}

// The hand-over comes before the animation call, so the child already belongs to its target when
// it starts to move. A source without a child changes nothing.
void CrowdReordering::MoveChild(ChildPoint* source, ChildPoint* target, Jump jump) {
  ::Child* child = source->GetChild();
  if (!child) return;
  target->GiveChild(child);
  switch (jump) {
    case Jump::ToSecondFloorOnStart: child->JumpToSecondFloorOnStart(); break;
    case Jump::ToSecondFloor: child->JumpToSecondFloor(); break;
    case Jump::ToFirstFloor: child->JumpToFirstFloor(); break;
    case Jump::OnFloor: child->MoveToLocalPosition(); break;
  }
}

// Lifts the occupied first-floor point farthest from the crowd's centre to the first empty
// second-floor point in list order. With no source or no free target the step does nothing, so a
// caller may ask for more lifts than are possible.
void CrowdReordering::LiftStep(Jump jump) {
  const std::vector<ChildPoint*>& points = _crowd->ChildPoints();
  const CrowdChildPointSearching& search = _crowd->CrowdChildPointSearching();
  // The centre is read again for every repetition.
  engine::Vector3 centre = _crowd->transform().position();
  ChildPoint* source = search.FindFarthestChildPoint(points, centre, false, false);
  ChildPoint* target = search.GetFirstPoint(points, true, true);
  if (!source || !target) return;
  MoveChild(source, target, jump);
  _crowd->UpdateSantaPointFloor();
}

void CrowdReordering::ReorderChildsOnStart() {
  const int n = static_cast<int>(_crowd->Childs().size());
  const int c = _crowd->CurrentMaxCountForFirstFloor();
  const int m = _crowd->MINCountForSecondFloor();
  if (c >= n) return;
  // At least m children go up, even when fewer are over the limit. With c = 10 and m = 3, n = 11
  // lifts 3 and leaves 8 below, while n = 15 lifts 5.
  const int k = std::max(n - c, m);
  if (k <= 0) return;
  for (int i = 0; i < k; ++i) LiftStep(Jump::ToSecondFloorOnStart);
}

void CrowdReordering::ReorderChildsPlusOneChild() {
  const int n = static_cast<int>(_crowd->Childs().size());
  const int c = _crowd->CurrentMaxCountForFirstFloor();
  const int m = _crowd->MINCountForSecondFloor();
  const int b = ChildCountOnFloor(true);
  int k;
  // A second floor that already holds m children grows by one, and a crowd of exactly three also
  // sends up just one. Otherwise a whole group goes up even if everyone fits below: n = 8, c = 10,
  // m = 3 gives max(-2, 3) = 3.
  if (b >= m || n == 3) {
    k = 1;
  } else {
    k = std::max(n - c, m);
    if (k <= 0) return;
  }
  for (int i = 0; i < k; ++i) LiftStep(Jump::ToSecondFloor);
}

void CrowdReordering::ReorderChildsMinusOneChild() {
  const int n = static_cast<int>(_crowd->Childs().size());
  const int c = _crowd->CurrentMaxCountForFirstFloor();
  if (n <= c) {
    ReorderAllToFirstFloor();
    return;
  }
  // Balancing must come first: it can open a gap on one floor and changes both counts, which the
  // two compacting passes then read afresh.
  BalanceChildsCountOnAllFloors();
  ReorderOnFloor(false);
  ReorderOnFloor(true);
}

void CrowdReordering::Reserve(std::size_t points) {
  _pool.reserve(points);
  _floorPoints.reserve(points);
}

// Gathers the crowd on the first n points of the list. For n = 3 with children on points 1, 5 and
// 7, point 2 may take the child of 1; point 1 is then empty and is refilled from 5 or 7, and point
// 0 gets the last one.
void CrowdReordering::ReorderAllToFirstFloor() {
  const std::vector<ChildPoint*>& points = _crowd->ChildPoints();
  const CrowdChildPointSearching& search = _crowd->CrowdChildPointSearching();
  const int n = std::min(static_cast<int>(_crowd->Childs().size()),
                         static_cast<int>(points.size()));
  _pool.assign(points.begin(), points.end());
  // From the back: a source may be an unprocessed target with a smaller index, which
  // the loop refills when it gets there; a filled target leaves the pool for good.
  for (int i = n - 1; i >= 0; --i) {
    ChildPoint* target = points[i];
    if (target->Empty()) {
      ChildPoint* source = search.FindClosestChildPoint(_pool, target->transform().position());
      if (source) {
        Jump jump = source->SecondFloor() ? Jump::ToFirstFloor : Jump::OnFloor;
        MoveChild(source, target, jump);
      }
    }
    // Removed even if it was occupied from the start, so that its child is not pulled away to a
    // smaller index.
    RemoveFirst(_pool, target);
  }
  _crowd->UpdateSantaPointFloor();
}

void CrowdReordering::BalanceChildsCountOnAllFloors() {
  const std::vector<ChildPoint*>& points = _crowd->ChildPoints();
  const CrowdChildPointSearching& search = _crowd->CrowdChildPointSearching();
  const int c = _crowd->CurrentMaxCountForFirstFloor();
  const int m = _crowd->MINCountForSecondFloor();
  const int a = ChildCountOnFloor(false);
  const int b = ChildCountOnFloor(true);
  engine::Vector3 centre = _crowd->transform().position();
  // Moves at most one child per call. With c = 10 and m = 3 the limit is 7: floors of 9 and 2
  // become 8 and 3, and 7 and 4 also become 8 and 3. As n is above c here, a first floor within
  // the limit means more than m children above, so taking one down still leaves m.
  if (a > c - m) {
    if (b >= m) return;  // the second floor is strong enough; Santa's seat stays
    ChildPoint* target = search.FindClosestChildPoint(points, centre, true, true);
    ChildPoint* source = search.FindFarthestChildPoint(points, centre, false, false);
    if (target && source) MoveChild(source, target, Jump::ToSecondFloor);
  } else {
    ChildPoint* target = search.FindClosestChildPoint(points, centre, false, true);
    ChildPoint* source = search.FindFarthestChildPoint(points, centre, true, false);
    if (target && source) MoveChild(source, target, Jump::ToFirstFloor);
  }
  _crowd->UpdateSantaPointFloor();
}

void CrowdReordering::ReorderOnFloor(bool secondFloor) {
  const CrowdChildPointSearching& search = _crowd->CrowdChildPointSearching();
  _floorPoints.clear();
  for (ChildPoint* p : _crowd->ChildPoints())
    if (p->SecondFloor() == secondFloor) _floorPoints.push_back(p);
  _pool.assign(_floorPoints.begin(), _floorPoints.end());
  const int k = ChildCountOnFloor(secondFloor);
  // Packs the floor's k children onto its first k points. Working from the back, every target
  // already removed holds a child, so i + 1 occupied points are still in the pool when index i is
  // reached, enough for each gap.
  for (int i = k - 1; i >= 0; --i) {
    ChildPoint* target = _floorPoints[i];
    if (target->Empty()) {
      ChildPoint* source =
          search.FindClosestChildPoint(_pool, target->transform().position(), secondFloor, false);
      if (source) MoveChild(source, target, Jump::OnFloor);
    }
    RemoveFirst(_pool, target);
  }
}
