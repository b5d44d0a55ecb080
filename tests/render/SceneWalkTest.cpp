// The collector keeps its walk of the scene graph between frames. After any mix of
// activations, re-parentings, switched components, new and destroyed objects and
// models, and moves, a frame from the kept walk must draw and list exactly what a
// collector walking the scene for the first time does.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Model.h"
#include "platform/widgets/Widgets.h"
#include "render/SceneCollect.h"
#include "support/SceneFixture.h"

namespace {

using engine::GameObject;

struct Frame {
  std::vector<std::string> shapes;  // per primitive, in drawing order, as bytes
  std::vector<const engine::Widget*> widgets;
  std::vector<const engine::Text*> labels;
};

Frame Collect(render::SceneCollector& c, engine::Engine& eng) {
  render::DrawLists lists;
  Frame f;
  render::SceneView v;
  v.eye = glm::vec3(0, 5, -8);
  v.forward = glm::normalize(glm::vec3(0, -0.3f, 1));
  v.time = eng.time.time;
  c.Collect(eng, v, lists, f.widgets, f.labels);
  for (const auto& list : lists.prims) {
    std::string bytes(list.size() * sizeof(render::Instance), '\0');
    if (!list.empty()) std::memcpy(bytes.data(), list.data(), bytes.size());
    f.shapes.push_back(bytes);
  }
  return f;
}

bool Below(const GameObject& g, const GameObject& ancestor) {
  for (const engine::Transform* t = &g.transform(); t; t = t->parent())
    if (&t->gameObject() == &ancestor) return true;
  return false;
}

class SceneWalk : public SceneFixture, public testing::WithParamInterface<unsigned> {
 protected:
  // An object with a box, a text (on the canvas or in the world) or both.
  GameObject* AddThing(std::mt19937& rng, GameObject* parent) {
    GameObject* g = Make("thing" + std::to_string(made_++), parent);
    g->transform().SetLocalPosition(glm::vec3(static_cast<float>(rng() % 9) - 4, 0, static_cast<float>(rng() % 40)));
    if (rng() % 3 != 0) g->AddComponent<engine::Model>()->mesh = rng() % 2 ? "boxes" : "lamp";
    if (rng() % 3 == 0) g->AddComponent<engine::Text>()->worldSpace = rng() % 2 == 0;
    return g;
  }
  int made_ = 0;
};

TEST_P(SceneWalk, KeptWalkFindsWhatAFreshWalkFinds) {
  std::mt19937 rng(GetParam());
  std::vector<GameObject*> all;
  for (int i = 0; i < 30; ++i) all.push_back(AddThing(rng, all.empty() || rng() % 3 == 0 ? nullptr : all[rng() % all.size()]));
  Step();
  render::SceneCollector kept;
  // Built every frame, so both draw the same models the same way.
  kept.SetStaticScenery(false);
  Collect(kept, eng());
  for (int step = 0; step < 400; ++step) {
    GameObject* g = all[rng() % all.size()];
    const char* what = "";
    const unsigned change = rng() % 8;
    switch (change) {
      case 0:
        what = "switched on or off";
        g->SetActive(!g->activeSelf());
        break;
      case 1: {
        what = "given another parent";
        GameObject* p = all[rng() % all.size()];
        if (rng() % 4 == 0) g->transform().SetParent(nullptr);
        else if (!Below(*p, *g)) g->transform().SetParent(&p->transform(), rng() % 2 == 0);
        break;
      }
      case 2:
        what = "a component switched";
        if (!g->components().empty()) {
          engine::Component& c = *g->components()[rng() % g->components().size()];
          c.SetEnabled(!c.enabled());
        }
        break;
      case 3:
        what = "destroyed";
        eng().Destroy(g);
        break;
      case 4:
        what = "a new object";
        all.push_back(AddThing(rng, rng() % 2 ? g : nullptr));
        break;
      case 5:
        what = "a model added";
        g->AddComponent<engine::Model>()->mesh = "lamp";
        break;
      case 6:
        what = "a text moved between the canvas and the world";
        if (auto* t = g->GetComponent<engine::Text>()) t->worldSpace = !t->worldSpace;
        break;
      default:
        what = "moved";
        g->transform().SetLocalPosition(g->transform().localPosition() + glm::vec3(0, 0, 1));
        break;
    }
    Step();
    std::erase_if(all, [&](GameObject* o) {
      for (const auto& live : eng().objects())
        if (live.get() == o) return false;
      return true;
    });
    if (all.empty()) all.push_back(AddThing(rng, nullptr));
    render::SceneCollector fresh;
    fresh.SetStaticScenery(false);
    const Frame a = Collect(kept, eng());
    const Frame b = Collect(fresh, eng());
    ASSERT_EQ(a.shapes, b.shapes) << "after step " << step << ": " << what;
    ASSERT_EQ(a.widgets, b.widgets) << "after step " << step << ": " << what;
    ASSERT_EQ(a.labels, b.labels) << "after step " << step << ": " << what;
    // A move or a text's place changes no structure: the kept walk is read again.
    if (change >= 6) {
      EXPECT_FALSE(kept.walked()) << "after step " << step << ": " << what;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SceneWalk, testing::Values(1u, 2u, 3u));

}  // namespace
