// Scene-wide designer rules: one Utils a scene, and a level has its crowd and Santa.
#include <gtest/gtest.h>

#include "support/SceneFixture.h"

namespace {

// Loads each scene of a table into a fresh TestGame and compares the loader's answer with the row.
// The objects text is only the inside of the list, and the test adds the outer brackets. A refusal
// is matched as a fragment, so the rest of the message may change freely.
struct Case {
  const char* what;
  const char* objects;
  const char* refusal;  // "" when the scene loads
};

}  // namespace

// The second Utils sits under an inactive parent, so the count has to include inactive objects.
// The last scene lacks its modules as well, yet its message must name the bad field.
TEST(SceneRules, LevelScenesAreRefusedWithOneLineNamingTheFault) {
  const Case cases[] = {
      {"one Utils", R"({"name": "Utils", "components": [{"type": "Utils.Utils"}]})", ""},
      {"two Utils",
       R"({"name": "Utils", "components": [{"type": "Utils.Utils"}]},
          {"name": "Holder", "active": false, "children": [
            {"name": "Utils2", "components": [{"type": "Utils.Utils"}]}]})",
       "2 Utils.Utils"},
      {"a level manager without its modules",
       R"({"name": "LevelManager", "components": [{"type": "Modules.LevelManager"}]})",
       "has no Crowd, Santa, CrowdMovement"},
      {"a level manager with only the crowd movement",
       R"({"name": "LevelManager", "components": [{"type": "Modules.LevelManager"}]},
          {"name": "Crowd", "components": [{"type": "CrowdMovement"}]})",
       "has no Crowd, Santa"},
      {"a progress bar that needs no items",
       R"({"name": "LevelManager", "components": [{"type": "Modules.LevelManager", "giftMinCountToCollect": 0}]})",
       "giftMinCountToCollect: must be at least 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestGame g;
    const std::string error = g.LoadSceneText(std::string(R"({"objects": [)") + c.objects + "]}");
    if (*c.refusal == '\0') {
      EXPECT_EQ(error, "");
    } else {
      EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
      EXPECT_EQ(error.find('\n'), std::string::npos) << error;
      // No scene may become active after a refusal; a fresh game stays at -1.
      EXPECT_EQ(g.eng().activeSceneIndex(), -1);
    }
  }
}
