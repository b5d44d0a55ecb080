// The loader's count of a child template's skins is built once per template and must
// follow the template, and the templates it instances, when they are replaced.
#include <gtest/gtest.h>

#include <string>

#include "LevelObjectFixture.h"

namespace {

// A spawner asking for `entries` (a JSON list of skin indices) on a four-point formation.
std::string SpawnerScene(const std::string& entries) {
  return Scene(R"({"name": "Spawner",
    "components": [{"type": "Spawner", "childrenToSpawn": )" + entries + R"(, "childPrefab": "Kid",
                    "crowdFormation": "Spawner/Formation"}],
    "children": [{"name": "Formation",
      "components": [{"type": "CrowdFormation", "formationPointsParent": "Spawner/Formation/Template",
                      "firstFloor": "Spawner/Formation/First"}],
      "children": [{"name": "Template", "children": [{"name": "A"}, {"name": "B"}, {"name": "C"}, {"name": "D"}]},
                   {"name": "First"}]}]})");
}

// A child body with `skins` skins (the "Kid" template is an instance of it).
std::string ChildWithSkins(int skins) { return test_prefabs::Child(skins, "KidBody"); }

class SkinCountTest : public LevelObjectFixture {};

TEST_F(SkinCountTest, ReplacingANestedTemplateChangesTheSkinsASpawnerMayAskFor) {
  ASSERT_EQ(game().AddPrefab("KidBody", ChildWithSkins(3)), "");
  ASSERT_EQ(game().AddPrefab("Kid", R"({"prefab": "KidBody"})"), "");
  EXPECT_EQ(game().LoadSceneText(SpawnerScene("[0, 2]")), "");
  EXPECT_NE(game().LoadSceneText(SpawnerScene("[3]")).find("skin index 3 is out of range (the child template has 3 skins)"),
            std::string::npos);

  // "Kid" itself is the same template; what it instances has changed.
  ASSERT_EQ(game().AddPrefab("KidBody", ChildWithSkins(2)), "");
  const std::string refused = game().LoadSceneText(SpawnerScene("[0, 2]"));
  EXPECT_NE(refused.find("skin index 2 is out of range (the child template has 2 skins)"), std::string::npos)
      << refused;

  ASSERT_EQ(game().AddPrefab("KidBody", ChildWithSkins(4)), "");
  EXPECT_EQ(game().LoadSceneText(SpawnerScene("[3, 0]")), "");
}

}  // namespace
