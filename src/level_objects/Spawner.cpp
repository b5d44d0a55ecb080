// The spawner's waiting children, its label and its switch-off on the crowd's contact.
#include "level_objects/Spawner.h"

#include <string>

#include "characters/Child.h"
#include "crowd/ChildPoint.h"
#include "crowd/CrowdFormation.h"
#include "platform/core/Engine.h"

void Spawner::Start() {
  // The label counts entries, not skins.
  if (childCountText) childCountText->text = "+" + std::to_string(childrenToSpawn.size());
  if (crowdFormation) crowdFormation->Init(0);
  SpawnChildren();
}

void Spawner::SpawnChildren() {
  if (childrenToSpawn.empty()) return;
  if (!childPrefab || !crowdFormation) {
    engine::LogError("Spawner " + gameObject().name() + ": no child template or formation");
    return;
  }
  const auto& points = crowdFormation->GetChildPositions();
  for (size_t i = 0; i < childrenToSpawn.size(); ++i) {
    if (i >= points.size() || !points[i]) {
      engine::LogError("Spawner " + gameObject().name() + ": more children than points");
      return;
    }
    engine::GameObject* go = engine::Eng().Instantiate(*childPrefab, nullptr);
    Child* child = go ? go->GetComponent<Child>() : nullptr;
    if (!child) {
      engine::LogError("Spawner " + gameObject().name() + ": child template has no Child");
      return;
    }
    go->SetName("Child_" + std::to_string(i));
    _spawnedChildren.push_back(child);
    // The point is only a parent here: it is not told it holds the child.
    engine::Transform& t = child->transform();
    t.SetParent(&points[i]->transform(), true);
    t.SetLocalPosition(engine::Vector3(0, 0, 0));
    t.SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
    child->Init(childrenToSpawn[i]);
  }
}

void Spawner::CrowdHitSpawner() {
  if (spawnerCollider) spawnerCollider->gameObject().SetActive(false);
  HideCountText();
}

void Spawner::HideCountText() {
  if (childCountText) childCountText->gameObject().SetActive(false);
}
