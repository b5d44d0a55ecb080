// The static scenery draws exactly what building every model every frame would: the
// same instances at every point of a level, and a model that moves, changes, switches
// off or goes away leaves it at once. No GL: the scene walk and its choice only.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "OffscreenGl.h"
#include "host/Game.h"
#include "level_objects/IPickableItem.h"
#include "platform/core/Animator.h"
#include "platform/core/Camera.h"
#include "platform/core/Model.h"
#include "platform/physics/Physics.h"
#include "players/Bot.h"
#include "render/SceneCollect.h"
#include "support/GameBoot.h"
#include "support/SceneFixture.h"

namespace {

// One drawn shape as bytes: its primitive, whether it got the far sphere mesh, and
// the instance (matrix columns and colour with flickers evaluated).
using Shape = std::string;

void AddShapes(const render::DrawLists& lists, bool far, std::vector<Shape>& out) {
  for (int p = 0; p < render::kPrimCount; ++p)
    for (const render::Instance& in : lists.prims[p]) {
      Shape s(2 + sizeof in, '\0');
      s[0] = static_cast<char>(p);
      s[1] = far ? 1 : 0;
      std::memcpy(s.data() + 2, &in, sizeof in);
      out.push_back(s);
    }
}

// What a frame from `view` draws, sorted: the per-frame lists split as the renderer
// splits spheres by depth, plus what the static scenery shows.
std::vector<Shape> Drawn(render::SceneCollector& c, engine::Engine& eng, const render::SceneView& view) {
  render::DrawLists lists;
  std::vector<const engine::Widget*> widgets;
  std::vector<const engine::Text*> labels;
  c.Collect(eng, view, lists, widgets, labels);
  render::DrawLists near, far;
  near.time = far.time = view.time;
  for (int p = 0; p < render::kPrimCount; ++p)
    for (const render::Instance& in : lists.prims[p]) {
      float depth = glm::dot(glm::vec3(in.t[0], in.t[1], in.t[2]) - view.eye, view.forward);
      bool isFar = p == static_cast<int>(render::Prim::Sphere) && depth >= render::kFarSphere;
      (isFar ? far : near).prims[p].push_back(in);
    }
  if (c.usesStaticScenery()) c.scenery().AppendShown(view.time, near, far);
  std::vector<Shape> out;
  AddShapes(near, false, out);
  AddShapes(far, true, out);
  std::sort(out.begin(), out.end());
  return out;
}

render::SceneView CameraView(float time) {
  render::SceneView v;
  if (engine::Camera* cam = engine::Camera::Main()) {
    v.eye = cam->transform().position();
    v.forward = cam->transform().forward();
  }
  v.range = 85;
  v.time = time;
  return v;
}

// The largest level played by the bot: at several moments, from the game's camera and
// from eyes moved along, across and above the road (so long models change stretch,
// objects cross the detail distance and spheres the far-mesh depth), and at flicker
// times on both sides of a blink, both ways draw the same shapes.
TEST(StaticScenery, DrawsWhatBuildingEveryModelDraws) {
  app::Game game;
  ASSERT_TRUE(BootLevel(game, 20));
  render::SceneCollector withStatic, everyFrame;
  everyFrame.SetStaticScenery(false);
  app::Bot bot;
  struct Eye {
    glm::vec3 move;
    float timeShift;
  };
  const Eye eyes[] = {{{0, 0, 0}, 0},     {{0, 0, 23.5f}, 0.21f}, {{0, 0, -40}, 0.5f}, {{6, 3, 11}, 0.73f},
                      {{-3, 12, 60}, 1.1f}, {{0, 0, 137}, 2.9f},   {{2, -1, 4.25f}, 7.3f}};
  int compared = 0, staticShown = 0;
  for (int second = 0; second < 40; second += 4) {
    for (int f = 0; f < 4 * 60; ++f) {
      if (game.screen() == app::Game::Screen::InGame) bot.BeforeFrame(game);
      game.Frame();
    }
    for (const Eye& e : eyes) {
      render::SceneView v = CameraView(game.eng().time.time + e.timeShift);
      v.eye += e.move;
      const std::vector<Shape> a = Drawn(withStatic, game.eng(), v);
      const std::vector<Shape> b = Drawn(everyFrame, game.eng(), v);
      ASSERT_EQ(a.size(), b.size()) << "at " << second << " s, eye moved by " << e.move.x << ", " << e.move.y
                                    << ", " << e.move.z;
      EXPECT_TRUE(a == b) << "at " << second << " s, eye moved by " << e.move.z;
      staticShown += withStatic.scenery().shownInstances();
      ++compared;
    }
  }
  // The comparison means something only when the static buffers carried much of it.
  EXPECT_GT(staticShown, compared * 300);
}

// Through GL: the same level drawn with the static scenery and with every model built
// every frame gives the same picture (the shader's flickers and the baked vertices
// included); only pixels where two faces meet at the same depth may differ, from
// the order the two ways draw in.
TEST(StaticScenery, DrawsTheSamePicture) {
  rendertest::Offscreen& gl = rendertest::Shared();
  ASSERT_TRUE(gl.ok) << gl.error;
  app::Game game;
  app::GameOptions o;
  o.contentDir = ContentDir();
  o.scene = 20;
  o.screenW = 540;
  o.screenH = 960;
  std::string error;
  ASSERT_TRUE(game.Boot(o, error)) << error;
  app::Bot bot;
  for (int seconds : {3, 11}) {
    while (game.eng().time.time < static_cast<float>(seconds)) {
      if (game.screen() == app::Game::Screen::InGame) bot.BeforeFrame(game);
      game.Frame();
    }
    gl.renderer.SetStaticScenery(true);
    const std::vector<uint8_t> a = rendertest::RenderPixels(game.eng(), 540, 960);
    const int fromBuffers = gl.renderer.stats().staticInstances;
    gl.renderer.SetStaticScenery(false);
    const std::vector<uint8_t> b = rendertest::RenderPixels(game.eng(), 540, 960);
    gl.renderer.SetStaticScenery(true);
    EXPECT_GT(fromBuffers, 300);
    ASSERT_EQ(a.size(), b.size());
    int differ = 0;
    for (size_t i = 0; i < a.size(); i += 4)
      differ += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    EXPECT_LT(differ, 540 * 960 / 2000) << "at " << seconds << " s";
  }
}

// A pickup as the game has them: Santa takes it, so it may fly off at any time.
class TestPickup : public engine::Component, public IPickableItem {
 public:
  void MoveToSantaBag(SantaBag*) override {}
};

class StaticSceneryScene : public SceneFixture {
 protected:
  engine::Model* AddModel(const std::string& name, const std::string& mesh, glm::vec3 at,
                          engine::GameObject* parent = nullptr) {
    engine::GameObject* go = Make(name, parent);
    go->transform().SetLocalPosition(at);
    auto* m = go->AddComponent<engine::Model>();
    m->mesh = mesh;
    return m;
  }
  // Collects one frame from a fixed eye at the start of the road, looking along it.
  void Collect() {
    lists_.Clear();
    widgets_.clear();
    labels_.clear();
    render::SceneView v;
    v.eye = glm::vec3(0, 5, -8);
    v.forward = glm::normalize(glm::vec3(0, -0.3f, 1));
    v.time = eng().time.time;
    collector_.Collect(eng(), v, lists_, widgets_, labels_);
  }
  // Shapes of the frame's per-frame lists and of the static scenery.
  size_t PerFrame() const { return lists_.InstanceCount(); }
  int Static() const { return collector_.scenery().shownInstances(); }
  // Whether the per-frame lists hold a shape centred near `at` (x, z).
  bool PerFrameNear(glm::vec3 at) const {
    for (const auto& list : lists_.prims)
      for (const render::Instance& in : list)
        if (std::abs(in.t[0] - at.x) < 3 && std::abs(in.t[2] - at.z) < 3) return true;
    return false;
  }

  render::SceneCollector collector_;
  render::DrawLists lists_;
  std::vector<const engine::Widget*> widgets_;
  std::vector<const engine::Text*> labels_;
};

// Only what nothing moves joins the static buffers; the rest is built every frame.
TEST_F(StaticSceneryScene, JoinsOnlyWhatNothingMoves) {
  struct Case {
    const char* what;
    const char* mesh;
    int holder;  // 0 none, 1 a body, 2 an animator, 3 a pickup: on the parent object
    bool still;
  };
  const Case cases[] = {{"a shop on its own", "shopfront", 0, true},
                        {"a lamp under a body", "lamp", 1, false},
                        {"a tree under an animator", "tree", 2, false},
                        {"a gift under a pickup", "gift", 3, false},
                        {"a bomb, whose fuse swells", "bomb", 0, false},
                        {"a child, posed every frame", "child", 0, false}};
  for (const Case& c : cases) {
    game_ = std::make_unique<TestGame>();
    collector_ = render::SceneCollector();
    engine::GameObject* holder = Make("Holder");
    if (c.holder == 1) holder->AddComponent<engine::Rigidbody>()->isKinematic = true;
    if (c.holder == 2) holder->AddComponent<engine::Animator>();
    if (c.holder == 3) holder->AddComponent<TestPickup>();
    AddModel("Thing", c.mesh, glm::vec3(0, 0, 10), holder);
    Step();
    Collect();
    Collect();
    EXPECT_EQ(Static() > 0, c.still) << c.what;
    EXPECT_EQ(PerFrame() > 0, !c.still) << c.what;
  }
}

// A static model that changes is drawn as it is now, from the per-frame lists; one
// switched off or gone is drawn nowhere, and switched on again it is static again.
TEST_F(StaticSceneryScene, LeavesWhenItChanges) {
  struct Case {
    const char* what;
    int change;
    bool drawn;  // somewhere, after the change
  };
  const Case cases[] = {{"moved", 0, true},           {"its parent moved", 1, true},
                        {"recoloured", 2, true},      {"given another mesh", 3, true},
                        {"deactivated", 4, false},    {"its parent deactivated", 5, false},
                        {"its model disabled", 6, false}, {"destroyed", 7, false}};
  for (const Case& c : cases) {
    game_ = std::make_unique<TestGame>();
    collector_ = render::SceneCollector();
    engine::GameObject* street = Make("Street");
    engine::Model* shop = AddModel("Shop", "shopfront", glm::vec3(-6, 0, 10), street);
    AddModel("Tree", "tree", glm::vec3(6, 0, 30));
    Step();
    Collect();
    Collect();
    const int before = Static();
    ASSERT_GT(before, 0) << c.what;
    ASSERT_EQ(PerFrame(), 0u) << c.what;
    glm::vec3 now(-6, 0, 10);
    switch (c.change) {
      case 0: shop->transform().SetLocalPosition(now = glm::vec3(-6, 0, 16)); break;
      case 1: street->transform().SetLocalPosition(glm::vec3(0, 0, 5)), now = glm::vec3(-6, 0, 15); break;
      case 2: shop->color = glm::vec3(0.2f, 0.3f, 0.9f); break;
      case 3: shop->mesh = "boxes"; break;
      case 4: shop->gameObject().SetActive(false); break;
      case 5: street->SetActive(false); break;
      case 6: shop->SetEnabled(false); break;
      case 7: eng().Destroy(&shop->gameObject()); break;
    }
    Step();
    for (int frame = 0; frame < 3; ++frame) {
      Collect();
      EXPECT_LT(Static(), before) << c.what;
      EXPECT_GT(Static(), 0) << c.what << ": the tree stays";
      EXPECT_EQ(PerFrameNear(now), c.drawn) << c.what;
    }
    if (c.change == 2) {
      bool recoloured = false;
      for (const auto& list : lists_.prims)
        for (const render::Instance& in : list) recoloured |= in.rgba[2] > 0.89f && in.rgba[0] < 0.21f;
      EXPECT_TRUE(recoloured);
    }
    if (c.change == 4 || c.change == 5 || c.change == 6) {
      // Back on, untouched: drawn from the buffers again, without a rebuild.
      const uint64_t generation = collector_.scenery().generation();
      if (c.change == 4) shop->gameObject().SetActive(true);
      if (c.change == 5) street->SetActive(true);
      if (c.change == 6) shop->SetEnabled(true);
      Step();
      Collect();
      EXPECT_EQ(Static(), before) << c.what;
      EXPECT_EQ(PerFrame(), 0u) << c.what;
      EXPECT_EQ(collector_.scenery().generation(), generation) << c.what;
    }
  }
}

// A model that moved stays out of the buffers even once it rests (something moves
// it); one made during the level joins them once it has rested.
TEST_F(StaticSceneryScene, NewModelsJoinOnceAtRest) {
  engine::Model* shop = AddModel("Shop", "shopfront", glm::vec3(-6, 0, 10));
  for (int i = 0; i < 4; ++i) AddModel("Tree", "tree", glm::vec3(6, 0, 20.0f + 5 * i));
  Step();
  Collect();
  Collect();
  shop->transform().SetLocalPosition(glm::vec3(-6, 0, 12));
  AddModel("Lamp", "lamp", glm::vec3(3, 0, 14));
  for (long f = 0; f <= render::StaticScenery::kRestFrames + 1; ++f) {
    Step();
    Collect();
  }
  Collect();
  EXPECT_TRUE(PerFrameNear(glm::vec3(-6, 0, 12))) << "the shop that moved";
  EXPECT_FALSE(PerFrameNear(glm::vec3(3, 0, 14))) << "the lamp made later";
  EXPECT_GT(Static(), 0);
}

// Models that move every frame are rebuilt every frame, not the buffers: after the
// first few frames no rebuild follows.
TEST_F(StaticSceneryScene, ModelsMovingEveryFrameDoNotRebuildEveryFrame) {
  std::vector<engine::Model*> boxes;
  for (int i = 0; i < 4; ++i) boxes.push_back(AddModel("Box", "boxes", glm::vec3(0, 0, 5.0f + 3 * i)));
  Step();
  Collect();
  uint64_t settled = 0;
  for (int f = 0; f < 240; ++f) {
    for (engine::Model* b : boxes) b->transform().SetLocalPosition(glm::vec3(0.01f * f, 0, b->transform().localPosition().z));
    Step();
    Collect();
    if (f == 10) settled = collector_.scenery().generation();
    EXPECT_TRUE(PerFrameNear(glm::vec3(0, 0, 5)));
  }
  EXPECT_LE(collector_.scenery().generation(), settled + 4);
}

}  // namespace
