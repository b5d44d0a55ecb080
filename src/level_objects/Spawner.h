// Children waiting beside the road under a "+n" label; the crowd takes them in when
// it runs into the spawner's trigger.
#pragma once

#include <vector>

#include "platform/content/Content.h"
#include "platform/physics/Physics.h"
#include "platform/widgets/Widgets.h"

class Child;
class CrowdFormation;

class Spawner : public engine::Component {
 public:
  // One entry per waiting child: its skin index, -1 for a random skin.
  std::vector<int> childrenToSpawn;
  const engine::Prefab* childPrefab = nullptr;
  engine::Text* childCountText = nullptr;
  CrowdFormation* crowdFormation = nullptr;
  engine::Collider* spawnerCollider = nullptr;  // "SpawnerCollider", on a child object

  // Every child the spawner made, in order, also after they joined the crowd.
  std::vector<Child*> _spawnedChildren;
  const std::vector<Child*>& SpawnedChildren() const { return _spawnedChildren; }

  void Start() override;
  // The crowd touched the spawner: switch it off.
  void CrowdHitSpawner();

 private:
  void SpawnChildren();
  void HideCountText();
};
