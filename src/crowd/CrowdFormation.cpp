// Point generation of a formation: template order, first floor before second.
#include "crowd/CrowdFormation.h"

#include <string>

#include "crowd/ChildPoint.h"
#include "platform/core/Engine.h"

// Builds the child points of a formation by copying the local position of each template child onto
// a floor. The height argument does two jobs: any value other than 0 switches the second floor on
// and also sets how high it lies. The floors are placed first, then each point is created under
// its floor, listed and told which floor it is on.
void CrowdFormation::Init(float secondFloorY) {
  _generateFloors = secondFloorY != 0;
  if (firstFloor) firstFloor->SetLocalPosition(engine::Vector3(0, 0, 0));
  if (_generateFloors) {
    if (secondFloor) secondFloor->SetLocalPosition(engine::Vector3(0, secondFloorY, 0));
    if (thirdFloor) thirdFloor->SetLocalPosition(engine::Vector3(0, secondFloorY, 0));
  }
  GeneratePoints();
}

int CrowdFormation::TemplateCount() const {
  return formationPointsParent ? formationPointsParent->childCount() : 0;
}

void CrowdFormation::GeneratePoints() {
  if (!formationPointsParent) {
    engine::LogError("CrowdFormation: formationPointsParent is missing");
    return;
  }
  if (!firstFloor) {
    engine::LogError("CrowdFormation: firstFloor is missing");
    return;
  }
  const int n = formationPointsParent->childCount();
  for (int i = 0; i < n; ++i) {
    engine::Vector3 local = formationPointsParent->GetChild(i)->localPosition();
    CreatePoint(firstFloor, local)->Init(false);
  }
  // From here the first-floor points are already in the list, so a missing second floor leaves a
  // usable one-floor formation.
  if (!_generateFloors) return;
  if (!secondFloor) {
    engine::LogError("CrowdFormation: secondFloor is missing");
    return;
  }
  for (int i = 0; i < n; ++i) {
    engine::Vector3 local = formationPointsParent->GetChild(i)->localPosition();
    CreatePoint(secondFloor, local)->Init(true);
  }
}

ChildPoint* CrowdFormation::CreatePoint(engine::Transform* parent,
                                        engine::Vector3 startLocalPosition) {
  // The number is the list size before the new point is added, so it equals the point's index and
  // runs on across floors: with 20 templates the second floor starts at Position_20.
  std::string name = "Position_" + std::to_string(_childPoints.size());
  engine::GameObject* go = engine::Eng().CreateObject(std::move(name));
  auto* point = go->AddComponent<ChildPoint>();
  go->transform().SetParent(parent, false);
  // Set after the parent, because a local position is relative to it.
  go->transform().SetLocalPosition(startLocalPosition);
  go->transform().SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
  _childPoints.push_back(point);
  return point;
}
