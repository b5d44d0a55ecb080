// A refusal names each object as it was called when its value was read: the loader
// spells a message's path out only when it refuses, after instances may have renamed
// the objects on it.
#include <gtest/gtest.h>

#include "support/SceneFixture.h"

class ContentPlaceTest : public SceneFixture {};

TEST_F(ContentPlaceTest, RefusalsNameObjectsAsTheyWereWhenTheValueWasRead) {
  // The empty string means accepted. These are asserts because each scene below needs its prefab,
  // and without it the refusals would be different ones.
  ASSERT_EQ(game().AddPrefab("Marker", R"({"name": "Marker", "children": [{"name": "Eye"}],
    "components": [{"type": "CameraRig", "follow": "Eye"}]})"), "");
  // Accepted although no object is called Nose: the name is looked up only when a scene makes an
  // instance, so the refusal comes from the load.
  ASSERT_EQ(game().AddPrefab("Broken", R"({"name": "Broken", "children": [{"name": "Eye"}],
    "components": [{"type": "CameraRig", "follow": "Nose"}]})"), "");
  // Has no component of its own, so the override brings the CameraRig. That override renames Eye
  // to Lens before its component is read, while M2 comes only with the next one, hence
  // Root/M1/Lens.
  ASSERT_EQ(game().AddPrefab("Plain", R"({"name": "Plain", "children": [{"name": "Eye"}]})"), "");
  struct Case {
    const char* what;
    const char* scene;
    const char* message;  // the whole refusal
  } cases[] = {
      {"a template's value, the instance renamed", R"({"objects": [{"prefab": "Broken", "name": "B1"}]})",
       "prefab Broken: object Broken: component CameraRig: field \"follow\": \"Nose\" names no object"},
      {"an instance's value, its object renamed by a later override",
       R"({"objects": [{"prefab": "Marker", "name": "M1", "components": [{"type": "CameraRig", "follow": "Nose"}],
           "overrides": [{"path": "", "name": "M2"}]}]})",
       "scene1.json: object M1: component CameraRig: field \"follow\": \"Nose\" names no object"},
      {"an override's value below a renamed parent",
       R"({"objects": [{"name": "Root", "children": [{"prefab": "Plain", "name": "M1",
           "overrides": [{"path": "Eye", "name": "Lens", "components": [{"type": "CameraRig", "follow": "Nose"}]},
                         {"path": "", "name": "M2"}]}]}]})",
       "scene1.json: object Root/M1/Lens: component CameraRig: field \"follow\": \"Nose\" names no object"},
      {"a later override of the same instance, after it renamed the instance",
       R"({"objects": [{"prefab": "Marker", "name": "M1", "overrides": [{"path": "", "name": "M2"}, {"path": "Ear"}]}]})",
       "scene1.json: object M1: override path \"Ear\" names no object"},
      {"a value the renamed instance holds, read after the rename",
       R"({"objects": [{"prefab": "Marker", "name": "M1", "overrides": [{"path": "", "name": "M2",
           "components": [{"type": "CameraRig", "follow": "Nose"}]}]}]})",
       "scene1.json: object M2: component CameraRig: field \"follow\": \"Nose\" names no object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The full text is compared, so a name taken too late, such as M2 for M1, fails. All cases
    // share one game: the prefabs stay registered, and every load is expected to be refused.
    EXPECT_EQ(game().LoadSceneText(c.scene), c.message);
  }
}
