// Code-built crowds for the crowd suites: a crowd with its formation, lane movement and
// a level manager that never starts, plus stand-ins for the road objects it meets.
#pragma once

#include <string>
#include <vector>

#include "crowd/ChildPoint.h"
#include "crowd/Crowd.h"
#include "crowd/CrowdFormation.h"
#include "crowd/CrowdMovement.h"
#include "crowd/Final.h"
#include "level_objects/IInteractArea.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "support/SceneFixture.h"
#include "ui/ITutorial.h"

namespace Modules {
class LevelManager;
}
class Spawner;

// Reaches the crowd's run-time state that a whole level would set.
struct CrowdTestAccess {
  static void SetWithSanta(Crowd& c, bool on) { c._withSanta = on; }
  static void SetCurrentMaxCountForFirstFloor(Crowd& c, int n) { c._currentMaxCountForFirstFloor = n; }
};

// Counts the crowd's notifications of accepted swipes.
class TutorialSpy : public ITutorial {
 public:
  int left = 0, right = 0, up = 0, down = 0;
  void SwipeLeftIsDone() override { ++left; }
  void SwipeRightIsDone() override { ++right; }
  void SwipeUpIsDone() override { ++up; }
  void SwipeDownIsDone() override { ++down; }
};

// An area beside the road at its object's x.
class AreaStub : public engine::Component, public IInteractArea {
 public:
  ::SantaInteractHand SantaInteractHand() const override { return ::SantaInteractHand::Left; }
  float XPosition() const override { return transform().position().x; }
};

struct CrowdSetup {
  int perFloor = 13;          // template positions
  int startCount = 1;
  float floorHeight = 1.55f;
  engine::Vector3 position{0, 0, 0};
  bool init = true;           // run CrowdMovement.Init and Crowd.Init after the build
  bool body = false;          // kinematic body and a "CrowdCollider" trigger for real contacts
};

// Template position i of a formation: rows of five across the road, 0.6 apart, the
// middle of each row first, no position at the crowd's origin.
engine::Vector3 TemplatePosition(int i);

// A formation under `parent` with `n` template positions and its three floors.
CrowdFormation* MakeFormation(TestGame& g, engine::GameObject* parent, int n);

class CrowdTest : public SceneFixture {
 protected:
  void SetUp() override;
  // Builds (and by default initialises) the crowd; fills the members below.
  Crowd* MakeCrowd(const CrowdSetup& setup = {});
  // A road object whose component T sits on the parent of a trigger tagged `tag`.
  template <class T>
  T* MakeRoadObject(const std::string& name, const std::string& tag, engine::Vector3 at,
                    engine::Collider** trigger = nullptr) {
    engine::GameObject* root = Make(name);
    root->transform().SetPosition(at);
    T* c = root->AddComponent<T>();
    engine::GameObject* t = Make(name + "Trigger", root);
    t->SetTag(tag);
    engine::Collider* col = t->AddComponent<engine::BoxCollider>();
    if (trigger) *trigger = col;
    return c;
  }
  // A spawner at `at` with `count` waiting children on its own one-floor formation,
  // started (its children made) before it returns.
  Spawner* MakeSpawner(engine::Vector3 at, int count);
  // Indices of the crowd's occupied points, in list order.
  std::vector<int> Occupied() const;
  // Swipe events of one direction.
  int Swipes(const std::string& dir) const;
  // Log lines at warning level with this text.
  int Warnings(const std::string& text) const;
  float X() const { return crowd->transform().position().x; }

  const engine::Prefab* childPrefab = nullptr;
  engine::GameObject* crowdGo = nullptr;
  Crowd* crowd = nullptr;
  CrowdFormation* formation = nullptr;
  CrowdMovement* movement = nullptr;
  Modules::LevelManager* level = nullptr;
  TutorialSpy tutorial;
};

::testing::AssertionResult Near(engine::Vector3 a, engine::Vector3 b, float tolerance = 1e-3f);
// A roll angle in (-180, 180].
float SignedAngle(float degrees);
