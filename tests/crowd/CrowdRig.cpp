// Builders of the crowd suites' rigs.
#include "CrowdRig.h"

#include "flow/LevelManager.h"
#include "level_objects/Spawner.h"
#include "platform/core/Log.h"
#include "platform/widgets/Widgets.h"
#include "support/TestPrefabs.h"

using engine::GameObject;
using engine::Vector3;

// Index i % 5 picks the place across the row and the integer division i / 5 picks the row, so i
// must not be negative. For i = 7 that is x = 0.6 and z = 0.3 - 0.6 = -0.3.
Vector3 TemplatePosition(int i) {
  static const float kAcross[5] = {0, -0.6f, 0.6f, -1.2f, 1.2f};
  return Vector3(kAcross[i % 5], 0, 0.3f - 0.6f * static_cast<float>(i / 5));
}

CrowdFormation* MakeFormation(TestGame& g, GameObject* parent, int n) {
  GameObject* go = g.Make("Formation", parent);
  auto* f = go->AddComponent<CrowdFormation>();
  GameObject* templ = g.Make("Template", go);
  // The points get local positions, so the whole template moves and turns with the parent it hangs
  // under.
  for (int i = 0; i < n; ++i)
    g.Make("P" + std::to_string(i), templ)->transform().SetLocalPosition(TemplatePosition(i));
  f->formationPointsParent = &templ->transform();
  f->firstFloor = &g.Make("FirstFloor", go)->transform();
  f->secondFloor = &g.Make("SecondFloor", go)->transform();
  f->thirdFloor = &g.Make("ThirdFloor", go)->transform();
  return f;
}

void CrowdTest::SetUp() {
  // AddPrefab answers with a text that is empty on success, and the lookup below relies on the
  // prefab being registered first.
  ASSERT_EQ(game().AddPrefab("Child", test_prefabs::Child()), "");
  childPrefab = game().content().FindPrefab("Child");
}

Crowd* CrowdTest::MakeCrowd(const CrowdSetup& s) {
  {
    // The objects are made and wired while b is in scope. The Init calls wait until this block has
    // closed, so they find every field set.
    auto b = Build();
    crowdGo = Make("Crowd");
    crowdGo->transform().SetPosition(s.position);
    crowd = crowdGo->AddComponent<Crowd>();
    movement = crowdGo->AddComponent<CrowdMovement>();
    formation = MakeFormation(game(), crowdGo, s.perFloor);
    crowd->crowdFormation = formation;
    crowd->childPrefab = childPrefab;
    crowd->startCountChild = s.startCount;
    crowd->floorHeight = s.floorHeight;
    // Without a body the tests call OnTriggerEnter and OnTriggerExit by hand; with one, stepping
    // the game delivers the contacts.
    if (s.body) {
      crowdGo->AddComponent<engine::Rigidbody>();
      GameObject* trigger = Make("CrowdCollider", crowdGo);
      trigger->SetTag("CrowdCollider");
      trigger->AddComponent<engine::BoxCollider>()->size = Vector3(3, 2, 2);
    }
    // Inactive: the level manager never starts, so it only answers the crowd's calls.
    GameObject* levelGo = Make("Level");
    levelGo->SetActive(false);
    level = levelGo->AddComponent<Modules::LevelManager>();
    level->_crowdMovement = movement;
  }
  crowd->SetITutorial(&tutorial);
  if (s.init) {
    movement->Init(level);
    crowd->Init(level, movement);
  }
  return crowd;
}

Spawner* CrowdTest::MakeSpawner(Vector3 at, int count) {
  Spawner* s;
  {
    auto b = Build();
    engine::Collider* trigger = nullptr;
    s = MakeRoadObject<Spawner>("Spawner", "SpawnerCollider", at, &trigger);
    s->spawnerCollider = trigger;
    s->childPrefab = childPrefab;
    // One entry per waiting child: a count of 4 gives four spawned children after the step below.
    s->childrenToSpawn.assign(count, -1);
    // Five positions make a single row at z = 0.3, from x = -1.2 to 1.2.
    s->crowdFormation = MakeFormation(game(), &s->gameObject(), 5);
    s->childCountText = Make("Label", &s->gameObject())->AddComponent<engine::Text>();
  }
  Step();  // the spawner starts: formation and waiting children
  return s;
}

std::vector<int> CrowdTest::Occupied() const {
  std::vector<int> out;
  const auto& points = crowd->ChildPoints();
  for (size_t i = 0; i < points.size(); ++i)
    if (!points[i]->Empty()) out.push_back(static_cast<int>(i));
  return out;
}

int CrowdTest::Swipes(const std::string& dir) const {
  int n = 0;
  // Counts over the whole event list, not since the last call. The type check comes before
  // std::get, which would throw on a value that is not a string.
  for (const engine::Event& e : game_->eng().events.events()) {
    if (e.type != "swipe") continue;
    const engine::EventValue* v = e.Get("dir");
    if (v && std::holds_alternative<std::string>(*v) && std::get<std::string>(*v) == dir) ++n;
  }
  return n;
}

int CrowdTest::Warnings(const std::string& text) const {
  int n = 0;
  for (const engine::LogLine& l : game_->eng().log.lines())
    if (l.level == engine::LogLevel::Warning && l.text == text) ++n;
  return n;
}

::testing::AssertionResult Near(Vector3 a, Vector3 b, float tolerance) {
  // The limit itself counts as near, and a NaN distance fails the comparison and so reports a
  // failure.
  if (engine::Distance(a, b) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not within "
                                       << tolerance << " of (" << b.x << ", " << b.y << ", " << b.z << ")";
}

// Whole turns are taken off or added until the angle fits: 270 becomes -90, 540 becomes 180, and
// -180 becomes 180 because only the upper end is included.
float SignedAngle(float degrees) {
  while (degrees > 180) degrees -= 360;
  while (degrees <= -180) degrees += 360;
  return degrees;
}
