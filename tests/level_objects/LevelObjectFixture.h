// Templates and helpers shared by the level-object suites: a gift, a bomb and a heart
// template, Santa's bag with its opening, and a main camera for the hearts' target.
#pragma once

#include <string>
#include <vector>

#include "characters/SantaBag.h"
#include "level_objects/Heart.h"
#include "platform/Camera.h"
#include "platform/Content.h"
#include "platform/Engine.h"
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

class LevelObjectFixture : public SceneFixture {
 protected:
  void SetUp() override {
    ASSERT_EQ(game().AddPrefab("Gift", kGiftPrefab), "");
    ASSERT_EQ(game().AddPrefab("Bomb", kBombPrefab), "");
    ASSERT_EQ(game().AddPrefab("Heart", kHeartPrefab), "");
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
