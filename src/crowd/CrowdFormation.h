// Turns a designer's template of positions into child points, on one floor (finish,
// spawners) or on two floors one floor height apart (the crowd).
#pragma once

#include <vector>

#include "platform/core/GameObject.h"

class ChildPoint;

class CrowdFormation : public engine::Component {
 public:
  // Each direct child of this transform is one position, read as its local position.
  engine::Transform* formationPointsParent = nullptr;
  engine::Transform* firstFloor = nullptr;
  engine::Transform* secondFloor = nullptr;
  // Above the second floor; carries no points (Santa's upper seat hangs on it).
  engine::Transform* thirdFloor = nullptr;

  // Positions the floors and generates the points; 0 builds the first floor only.
  // Meant to run once: a second call appends a second set of points.
  void Init(float secondFloorY);
  // First-floor points in template order, then second-floor points. The owners keep
  // a pointer to this very list, not a copy.
  std::vector<ChildPoint*>& GetChildPositions() { return _childPoints; }

  engine::Transform* FirstFloor() const { return firstFloor; }
  engine::Transform* SecondFloor() const { return secondFloor; }
  engine::Transform* ThirdFloor() const { return thirdFloor; }
  // Number of template positions (points per floor).
  int TemplateCount() const;

 private:
  void GeneratePoints();
  ChildPoint* CreatePoint(engine::Transform* parent, engine::Vector3 startLocalPosition);

  bool _generateFloors = false;
  std::vector<ChildPoint*> _childPoints;
};
