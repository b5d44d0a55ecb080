// Scene files: loading, survivors across loads, and one table of broken files.
#include <gtest/gtest.h>

#include "platform/core/Camera.h"
#include "platform/core/Model.h"
#include "support/SceneFixture.h"

// Feeds scene and prefab text to the game and checks what the engine then holds. Direct loads
// through LoadSceneText report at once, with an empty string for success or a message for refusal,
// and a refusal must leave the open scene untouched. Loads by index through the engine are only
// requests: the swap waits for the end of a frame, so those tests call Step before they look, and
// a bad index shows up in the log. Prefabs have to be added before the scene that uses them is
// loaded.
class ContentTest : public SceneFixture {};

TEST_F(ContentTest, LoadsObjectsComponentsValuesAndReferences) {
  std::string err = game().LoadSceneText(R"({"objects": [
    {"name": "Road", "position": [0, 0, 5], "children": [
      {"name": "Lane", "tag": "Lane", "components": [{"type": "Model", "mesh": "road", "color": [1, 0, 0]}]}]},
    {"name": "Rig", "components": [{"type": "CameraRig", "follow": "Road/Lane"}]}
  ]})");
  ASSERT_EQ(err, "");
  engine::GameObject* lane = eng().FindObject("Road/Lane");
  ASSERT_NE(lane, nullptr);
  EXPECT_EQ(lane->tag(), "Lane");
  EXPECT_EQ(lane->GetComponent<engine::Model>()->mesh, "road");
  // Lane gives no position of its own, so the world z of 5 comes from its parent Road.
  EXPECT_FLOAT_EQ(lane->transform().position().z, 5);
  auto* rig = eng().FindObjectOfType<engine::CameraRig>();
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(rig->follow, &lane->transform());
  // No index was passed to the load above, and the scene still counts as number 1.
  EXPECT_EQ(eng().activeSceneIndex(), 1);
  EXPECT_EQ(game().EventCount("scene-load"), 1);
}

TEST_F(ContentTest, PrefabInstancesResolveInsideThePrefabAndTakeOverrides) {
  ASSERT_EQ(game().AddPrefab("Marker", R"({"name": "Marker", "children": [{"name": "Eye"}],
    "components": [{"type": "Model", "mesh": "gift"}, {"type": "CameraRig", "follow": "Eye"}]})"), "");
  ASSERT_EQ(game().LoadSceneText(R"({"objects": [
    {"prefab": "Marker", "name": "M1", "position": [1, 0, 0], "components": [{"type": "Model", "variant": 3}]},
    {"prefab": "Marker", "name": "M2"}]})"), "");
  auto* m1 = eng().FindObject("M1");
  ASSERT_NE(m1, nullptr);
  EXPECT_EQ(m1->GetComponent<engine::Model>()->mesh, "gift");
  EXPECT_EQ(m1->GetComponent<engine::Model>()->variant, 3);
  // "Eye" is looked up inside the instance, not from the scene's root. M1 and M2 each have an Eye,
  // and M1's rig must follow its own.
  EXPECT_EQ(m1->GetComponent<engine::CameraRig>()->follow, m1->transform().Find("Eye"));
  // M1's override merges into its own Model, changing variant to 3 and keeping the mesh; the
  // template and its other instances must not see it.
  EXPECT_EQ(eng().FindObject("M2")->GetComponent<engine::Model>()->variant, 0);
}

TEST_F(ContentTest, SceneLoadReplacesTheSceneAndKeepsSurvivors) {
  ASSERT_EQ(game().LoadSceneText(R"({"objects": [{"name": "Keep"}, {"name": "Old"}]})", 1), "");
  eng().DontDestroyOnLoad(eng().FindObject("Keep"));
  game().content().AddSceneText("scene2.json", R"({"objects": [{"name": "New"}]})");
  // The list is fetched, extended and set back. It holds two scenes beforehand, so the new one
  // gets index 2, the number loaded below.
  auto build = game().content().buildList();
  build.push_back("scene2.json");
  game().content().SetBuildList(build);
  eng().LoadScene(2);
  EXPECT_NE(eng().FindObject("Old"), nullptr) << "the load waits for the frame's end";
  Step();
  EXPECT_EQ(eng().FindObject("Old"), nullptr);
  EXPECT_NE(eng().FindObject("Keep"), nullptr);
  EXPECT_NE(eng().FindObject("New"), nullptr);
  EXPECT_EQ(eng().activeSceneIndex(), 2);
}

// Every broken file is refused with one message naming the file and the line, or the
// object path and field; the open scene stays as it was.
TEST_F(ContentTest, BrokenFilesAreRefusedWithAMessageThatNamesTheFault) {
  struct Case {
    const char* what;
    const char* text;
    const char* message;
  } cases[] = {
      {"parse error", "{\"objects\": [\n  {\"name\": \"A\",,}\n]}", "scene1.json:2:"},
      {"not a scene", "[1, 2]", "scene1.json: a scene needs \"objects\""},
      {"unknown component", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       "scene1.json: object A: unknown component \"Nope\""},
      {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Model", "meshh": "x"}]}]})",
       "scene1.json: object A: component Model: unknown field \"meshh\""},
      {"wrong type", R"({"objects": [{"name": "A", "components": [{"type": "Model", "variant": "two"}]}]})",
       "scene1.json: object A: component Model: field \"variant\": expected an integer"},
      {"float for int", R"({"objects": [{"name": "A", "components": [{"type": "Model", "variant": 1.5}]}]})",
       "field \"variant\": expected an integer"},
      {"int past 32 bits", R"({"objects": [{"name": "A", "components": [{"type": "Model", "variant": 18446744073709551615}]}]})",
       "field \"variant\": expected an integer in range"},
      {"bad vector", R"({"objects": [{"name": "A", "components": [{"type": "Model", "color": [1, 2]}]}]})",
       "field \"color\": expected [x, y, z]"},
      {"dangling reference", R"({"objects": [{"name": "A", "components": [{"type": "CameraRig", "follow": "B/C"}]}]})",
       "object A: component CameraRig: field \"follow\": \"B/C\" names no object"},
      {"unknown prefab", R"({"objects": [{"prefab": "Ghost"}]})", "unknown prefab \"Ghost\""},
      {"nameless object", R"({"objects": [{"tag": "x"}]})", "every object needs a \"name\""},
      {"unknown key", R"({"objects": [{"name": "A", "positon": [0, 0, 0]}]})", "object A: unknown key \"positon\""},
      {"bad position", R"({"objects": [{"name": "A", "position": "here"}]})", "object A: \"position\" must be [x, y, z]"},
  };
  // Loaded once for the whole table, so damage done by one refused file would also show in the
  // rows after it.
  ASSERT_EQ(game().LoadSceneText(R"({"objects": [{"name": "Before"}]})", 1), "");
  eng().settings.SetInt("Hearts", 4);
  for (auto& c : cases) {
    std::string err = game().LoadSceneText(c.text, 1);
    EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": got \"" << err << "\"";
    EXPECT_EQ(err.find('\n'), std::string::npos) << c.what << ": one line";
    EXPECT_NE(eng().FindObject("Before"), nullptr) << c.what << ": the open scene stays";
    // Most rows call their object A, so finding one would mean that part of a refused file had
    // stayed in the scene.
    EXPECT_EQ(eng().FindObject("A"), nullptr) << c.what << ": nothing half-loaded";
  }
  // Settings live apart from the scene, and a refused load must not reset them either.
  EXPECT_EQ(eng().settings.GetInt("Hearts"), 4);
}

TEST_F(ContentTest, PrefabThatContainsItselfIsRefused) {
  // Adding the prefab succeeds although it names itself; the fault only comes out when a scene
  // builds it, as a breach of the nesting limit.
  ASSERT_EQ(game().AddPrefab("Loop", R"({"name": "Loop", "children": [{"prefab": "Loop"}]})"), "");
  std::string err = game().LoadSceneText(R"({"objects": [{"prefab": "Loop"}]})", 1);
  EXPECT_NE(err.find("nests deeper"), std::string::npos) << err;
}

TEST_F(ContentTest, LoadingAnIndexOutsideTheBuildLogsAndStays) {
  ASSERT_EQ(game().LoadSceneText(R"({"objects": [{"name": "Here"}]})", 1), "");
  eng().LoadScene(7);
  // Runs a whole frame, so that a load put off to the frame's end would have replaced the scene
  // before the checks.
  Step();
  EXPECT_NE(eng().FindObject("Here"), nullptr);
  EXPECT_EQ(eng().log.lines().back().text, "scene 7 is not in the build (2 scenes)");
}

// Inputs the fuzzers and code reading turned up: each overflowed the stack or asked for
// millions of objects before it was refused.
TEST_F(ContentTest, RunawayFilesAreRefusedBeforeTheyExhaustTheMachine) {
  // Each level opens an object and its children list, and the second loop closes both; depth 1
  // gives a single N with no children. At 70 objects the text nests 2 + 2 * 70 = 142 levels, below
  // the 200 allowed for lists and objects, so the object limit of 64 is what refuses it. From 100
  // objects on, the text would pass the other limit as well.
  auto nestedObjects = [](int depth) {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < depth; ++i) s += R"({"name": "N", "children": [)";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s + "]}";
  };
  // The brackets balance, so the text is well formed and only its depth can be at fault before the
  // field's type matters.
  std::string deepLists = R"({"objects": [{"name": "A", "components": [{"type": "Model", "color": )" +
                          std::string(300, '[') + std::string(300, ']') + "}]}]}";
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  } cases[] = {
      {"objects nested 70 deep", nestedObjects(70), "objects nest deeper than 64 levels"},
      {"lists nested 300 deep", deepLists, "nests lists and objects deeper than 200 levels"},
  };
  for (auto& c : cases) {
    std::string err = game().LoadSceneText(c.text, 1);
    EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
  }
  // Six prefabs of ten instances each would be a million objects.
  for (int level = 0; level < 6; ++level) {
    // P0 holds ten leaves and each later prefab holds ten of the one before. With their roots they
    // make 11, 111, 1111, 11111, 111111 and 1111111 objects, so the limit of 20000 is first passed
    // at P4. The nesting is only seven levels from P5 to a leaf, which leaves the object count as
    // the one limit reached.
    std::string children;
    for (int i = 0; i < 10; ++i)
      children += std::string(i ? "," : "") + (level ? R"({"prefab": "P)" + std::to_string(level - 1) + R"("})"
                                                      : std::string(R"({"name": "Leaf"})"));
    // Each prefab is accepted when added, even P5, since the count is taken when a scene builds
    // it.
    ASSERT_EQ(game().AddPrefab("P" + std::to_string(level), R"({"name": "P", "children": [)" + children + "]}"), "");
  }
  std::string err = game().LoadSceneText(R"({"objects": [{"prefab": "P5"}]})", 1);
  EXPECT_NE(err.find("the build makes more than 20000 objects"), std::string::npos) << err;
  // Every prefab root in the chain is named P, so one left at the scene's root would be found
  // here.
  EXPECT_EQ(eng().FindObject("P"), nullptr) << "nothing of the refused scene remains";
}
