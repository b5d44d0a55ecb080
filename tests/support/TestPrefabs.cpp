// The suites' templates.
#include "support/TestPrefabs.h"

#include "support/SceneFixture.h"

namespace test_prefabs {

// Holds the JSON of the test templates and registers them with a game. Each template is one object
// tree whose components refer to parts of that same tree by name, with "." for the root itself.
// The child's text is assembled in code because its number of skins varies; the others are fixed.
// Names go in unescaped, so they must not contain quotes or backslashes.
std::string Child(int skins, const std::string& name) {
  std::string names, models;
  for (int i = 0; i < skins; ++i) {
    const std::string n = "Skin" + std::to_string(i);
    names += (i ? ", \"" : "\"") + n + "\"";
    models += R"({"name": ")" + n + R"(", "components": [{"type": "Model", "mesh": "child", "variant": )" +
              std::to_string(i) + "}]},\n";
  }
  return R"({"name": ")" + name + R"(",
    "components": [
      {"type": "Rigidbody"},
      {"type": "Child", "childsSkins": [)" +
         names + R"(], "animator": ".", "inCrowdCollider": "Hit", "stunFX": "StunFX",
       "pointForGetGift": "GiftPoint", "giftHoldParent": "Hold", "_heartSpawnPoint": "HeartPoint",
       "sadSmile": "Sad"},
      {"type": "Animator"}],
    "children": [
      )" + models +
         R"(      {"name": "Hit", "position": [0, 0.5, 0], "components": [{"type": "BoxCollider", "size": [0.4, 1, 0.4]}]},
      {"name": "StunFX", "components": [{"type": "ParticleEffect"}]},
      {"name": "GiftPoint", "position": [0, 1, 0.4]},
      {"name": "Hold", "position": [0, 0.9, 0.3]},
      {"name": "HeartPoint", "position": [0, 1.5, 0]},
      {"name": "Sad", "active": false}]})";
}

std::string Gift() {
  // Two colliders are kept apart here: `collider` is the tagged Pickup child, while
  // `collisionCollider` is the box on the root.
  return R"({"name": "Gift", "scale": [0.5, 0.5, 0.5],
    "components": [
      {"type": "Gift", "collider": "Pickup", "_meshRenderer": "Model",
       "collisionCollider": ".", "collisionRigidbody": "."},
      {"type": "BoxCollider"}, {"type": "Rigidbody"}],
    "children": [
      {"name": "Pickup", "tag": "IPickableItem", "components": [{"type": "BoxCollider"}]},
      {"name": "Model", "components": [{"type": "Model", "mesh": "gift"}]}]})";
}

std::string Bomb() {
  return R"({"name": "Bomb",
    "components": [{"type": "Bomb", "collider": "Pickup", "_meshRenderer": "Model"}],
    "children": [
      {"name": "Pickup", "tag": "IPickableItem", "components": [{"type": "SphereCollider"}]},
      {"name": "Model", "components": [{"type": "Model", "mesh": "bomb"}]}]})";
}

std::string Heart() {
  return R"({"name": "Heart", "components": [{"type": "Heart"}, {"type": "Model", "mesh": "heart"}]})";
}

std::string AddAll(TestGame& game) {
  // These keys are what scenes ask for, such as "childPrefab": "Child" in the level scene, so they
  // must stay in step with them.
  const std::pair<const char*, std::string> all[] = {
      {"Child", Child()}, {"Gift", Gift()}, {"Bomb", Bomb()}, {"Heart", Heart()}};
  // Stops at the first refusal; templates added before it stay registered and later ones are not
  // tried.
  for (const auto& [name, json] : all)
    if (std::string e = game.AddPrefab(name, json); !e.empty()) return e;
  return "";
}

}  // namespace test_prefabs
