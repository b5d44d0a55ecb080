// Helpers shared by the level-object suites: the shared templates registered, Santa's
// bag with its opening, and a main camera for the hearts' target.
#pragma once

#include <string>
#include <vector>

#include "characters/SantaBag.h"
#include "level_objects/Heart.h"
#include "platform/core/Camera.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "support/SceneFixture.h"
#include "support/TestPrefabs.h"

// A crowd on four points (two positions, two floors) with three children of the
// "Child" template once it is initialised; its trigger has the crowd's body.
inline const char* kCrowdObject = R"({"name": "Crowd", "position": [0, 0, 0],
    "components": [{"type": "Crowd", "startCountChild": 3, "floorHeight": 1.55,
                    "crowdFormation": "Crowd/Formation", "childPrefab": "Child"},
                   {"type": "Rigidbody"}],
    "children": [
      {"name": "Trigger", "tag": "CrowdCollider",
       "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]},
      {"name": "Formation",
       "components": [{"type": "CrowdFormation", "formationPointsParent": "Crowd/Formation/Template",
                       "firstFloor": "Crowd/Formation/First", "secondFloor": "Crowd/Formation/Second",
                       "thirdFloor": "Crowd/Formation/Third"}],
       "children": [
         {"name": "Template", "children": [{"name": "A", "position": [-0.4, 0, 0]},
                                           {"name": "B", "position": [0.4, 0, 0]}]},
         {"name": "First"}, {"name": "Second"}, {"name": "Third"}]}
    ]})";

inline std::string Scene(const std::string& objects) { return R"({"objects": [)" + objects + "]}"; }

class LevelObjectFixture : public SceneFixture {
 protected:
  void SetUp() override {
    ASSERT_EQ(test_prefabs::AddAll(game()), "");
    engine::GameObject* cam = Make("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition(engine::Vector3(0, 8, -10));
    cam->transform().SetLocalEulerAngles(engine::Vector3(20, 0, 0));
    camera = cam->AddComponent<engine::Camera>();
  }

  const engine::Prefab* Prefab(const std::string& name) {
    const engine::Prefab* p = game().content().FindPrefab(name);
    EXPECT_NE(p, nullptr) << name;
    return p;
  }
  engine::GameObject* Spawn(const std::string& prefab, engine::Transform* parent = nullptr) {
    return eng().Instantiate(*Prefab(prefab), parent);
  }

  // Santa's bag on its own, its opening half a unit above its origin.
  SantaBag* MakeBag(engine::Vector3 at) {
    engine::GameObject* go = Make("SantaBag");
    go->transform().SetPosition(at);
    engine::GameObject* opening = Make("BagEnterPosition", go);
    opening->transform().SetLocalPosition(engine::Vector3(0, 0.5f, 0));
    SantaBag* bag = go->AddComponent<SantaBag>();
    bag->bagEnterPosition = &opening->transform();
    return bag;
  }

  std::vector<Heart*> Hearts() {
    std::vector<Heart*> out;
    eng().FindObjectsOfType(out);
    return out;
  }

  engine::Camera* camera = nullptr;
};
