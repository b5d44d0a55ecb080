// Templates and helpers shared by the level-object suites: a gift, a bomb and a heart
// template, Santa's bag with its opening, and a main camera for the hearts' target.
#pragma once

#include <string>
#include <vector>

#include "characters/SantaBag.h"
#include "level_objects/Heart.h"
#include "platform/core/Camera.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "support/SceneFixture.h"

// A gift as the designers build it: pickup volume on a child, a bobbing model, a solid
// collider and a kinematic body on the root.
inline const char* kGiftPrefab = R"({
  "name": "Gift",
  "components": [
    {"type": "Gift", "collider": "Pickup", "_meshRenderer": "Model",
     "collisionCollider": ".", "collisionRigidbody": "."},
    {"type": "BoxCollider"},
    {"type": "Rigidbody"}
  ],
  "children": [
    {"name": "Pickup", "tag": "IPickableItem", "components": [{"type": "SphereCollider"}]},
    {"name": "Model", "position": [0, 0.2, 0], "components": [{"type": "Model", "mesh": "gift"}]}
  ]
})";

inline const char* kBombPrefab = R"({
  "name": "Bomb",
  "components": [{"type": "Bomb", "collider": "Pickup", "_meshRenderer": "Model"}],
  "children": [
    {"name": "Pickup", "tag": "IPickableItem", "components": [{"type": "SphereCollider"}]},
    {"name": "Model", "components": [{"type": "Model", "mesh": "bomb"}]}
  ]
})";

inline const char* kHeartPrefab = R"({
  "name": "Heart",
  "components": [{"type": "Heart"}, {"type": "Model", "mesh": "heart"}]
})";

// Three skins; the collider and the animator the child's own checks ask for.
inline const char* kChildPrefab = R"({
  "name": "Child",
  "components": [
    {"type": "Child", "childsSkins": ["Skin0", "Skin1", "Skin2"], "animator": ".",
     "inCrowdCollider": "."},
    {"type": "Animator"},
    {"type": "BoxCollider"},
    {"type": "Rigidbody"}
  ],
  "children": [
    {"name": "Skin0", "components": [{"type": "Model", "mesh": "child", "variant": 0}]},
    {"name": "Skin1", "components": [{"type": "Model", "mesh": "child", "variant": 1}]},
    {"name": "Skin2", "components": [{"type": "Model", "mesh": "child", "variant": 2}]}
  ]
})";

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
    ASSERT_EQ(game().AddPrefab("Gift", kGiftPrefab), "");
    ASSERT_EQ(game().AddPrefab("Bomb", kBombPrefab), "");
    ASSERT_EQ(game().AddPrefab("Heart", kHeartPrefab), "");
    ASSERT_EQ(game().AddPrefab("Child", kChildPrefab), "");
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
