// Field registry entries of the flow components, and the scene-wide rules of a level.
#include <string>
#include <vector>

#include "flow/GameTypes.h"
#include "flow/GlobalManager.h"
#include "flow/InputController.h"
#include "flow/LevelManager.h"
#include "flow/Utils.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

namespace {

// Counts the components of the registered type `typeName` on every object below
// `roots`, inactive ones included.
int CountOfType(const engine::Registry& registry, const std::vector<engine::GameObject*>& roots,
                const char* typeName) {
  const engine::ComponentType* type = registry.Find(std::string(typeName));
  if (!type) return 0;
  int count = 0;
  std::vector<engine::GameObject*> open(roots.begin(), roots.end());
  while (!open.empty()) {
    engine::GameObject* go = open.back();
    open.pop_back();
    // Every component carries the registered type it was made as: a pointer compare,
    // where comparing type_info compares names.
    for (const auto& c : go->components())
      if (c->type() == type) ++count;
    engine::Transform& t = go->transform();
    for (int i = 0; i < t.childCount(); ++i) open.push_back(&t.GetChild(i)->gameObject());
  }
  return count;
}

// Each active Utils advances the shared clocks, so a second one doubles their speed.
std::string OneUtils(engine::Engine& eng, const std::vector<engine::GameObject*>& roots) {
  const int n = CountOfType(eng.registry(), roots, "Utils.Utils");
  if (n > 1) return "scene holds " + std::to_string(n) + " Utils.Utils components; a scene holds one";
  return "";
}

// The level manager starts these three without a test.
std::string LevelHasItsModules(engine::Engine& eng, const std::vector<engine::GameObject*>& roots) {
  const engine::Registry& r = eng.registry();
  if (CountOfType(r, roots, "Modules.LevelManager") == 0) return "";
  std::string missing;
  for (const char* name : {"Crowd", "Santa", "CrowdMovement"}) {
    if (CountOfType(r, roots, name) > 0) continue;
    if (!missing.empty()) missing += ", ";
    missing += name;
  }
  if (missing.empty()) return "";
  return "level scene (it holds a Modules.LevelManager) has no " + missing;
}

}  // namespace

void RegisterFlowTypes(engine::Registry& r) {
  r.Register<GlobalManager>("GlobalManager");
  r.Register<InputController>("InputController");
  r.Register<Modules::LevelManager>("Modules.LevelManager", [](engine::TypeBuilder<Modules::LevelManager>& b) {
    b.Field("giftMinCountToCollect", &Modules::LevelManager::giftMinCountToCollect);
    b.Check([](Modules::LevelManager& m) -> std::string {
      if (m.giftMinCountToCollect < 1) return "giftMinCountToCollect: must be at least 1";
      return "";
    });
  });
  r.Register<Utils::Utils>("Utils.Utils", [](engine::TypeBuilder<Utils::Utils>& b) {
    b.Field("motionTimeMultiplayerForSantaFloor", &Utils::Utils::motionTimeMultiplayerForSantaFloor);
    b.Field("motionTimeMultiplayerForChildFirstFloor", &Utils::Utils::motionTimeMultiplayerForChildFirstFloor);
    b.Field("motionTimeMultiplayerForChildSecondFloor", &Utils::Utils::motionTimeMultiplayerForChildSecondFloor);
  });
  r.AddSceneCheck(OneUtils);
  r.AddSceneCheck(LevelHasItsModules);
}
