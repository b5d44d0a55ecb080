// Every engine-side component loads from a scene file with its designer fields.
#include <gtest/gtest.h>

#include "platform/core/Animator.h"
#include "platform/core/Camera.h"
#include "platform/core/Model.h"
#include "platform/core/Particles.h"
#include "platform/physics/Physics.h"
#include "platform/widgets/Widgets.h"
#include "support/SceneFixture.h"

using namespace engine;

// Drives component fields from scene text to C++ members: a scene goes in through the fixture's
// game, and the components are then looked up in the engine and compared with the text. The string
// LoadSceneText returns steers both tests, since empty means the scene was loaded and anything
// else is the reason it was refused. One test loads a full scene and reads it back, the other
// feeds one impossible value at a time and expects the matching reason.
class PlatformTypesTest : public SceneFixture {};

// A check here shows that a field was read only while the value in the text differs from the
// component's default. Keep the two apart when a default changes or a field is added.
TEST_F(PlatformTypesTest, SceneFileSetsEveryDesignerField) {
  std::string err = game().LoadSceneText(R"({"objects": [
    {"name": "Crowd", "components": [
      {"type": "Rigidbody", "isKinematic": false, "useGravity": false, "mass": 3, "drag": 0.5, "angularDrag": 0.2},
      {"type": "BoxCollider", "center": [0, 1, 0], "size": [2, 3, 4]},
      {"type": "Animator"},
      {"type": "Model", "mesh": "child", "color": [1, 0, 0], "variant": 2, "castShadow": false}
    ], "children": [
      {"name": "Look", "position": [0, 1, 4], "components": [{"type": "SphereCollider", "center": [0, 0, 1], "radius": 2}]}
    ]},
    {"name": "Fx", "components": [
      {"type": "ParticleEffect", "effect": "stun", "duration": 2, "loop": true, "playOnAwake": true, "color": [0, 1, 0]}
    ]},
    {"name": "Camera", "tag": "MainCamera", "components": [
      {"type": "Camera", "fieldOfView": 50, "nearClip": 0.5, "farClip": 300},
      {"type": "CameraRig", "follow": "Crowd", "lookAt": "Crowd/Look", "followOffset": [0, 5, -8],
       "positionDamping": 0.3, "rotationDamping": 0.2}
    ]},
    {"name": "Canvas", "children": [
      {"name": "Bar", "components": [{"type": "Image", "size": [500, 30], "color": [0, 0, 1], "alpha": 0.5,
        "sprite": "bar", "filled": true, "fillAmount": 0.3}]},
      {"name": "Label", "components": [{"type": "Text", "size": [400, 80], "color": [1, 1, 0], "alpha": 0.9,
        "text": "Level 1", "fontSize": 48, "worldSpace": true}]},
      {"name": "Next", "components": [{"type": "Button", "size": [300, 120], "color": [0, 1, 1], "alpha": 1}]}
    ]}
  ]})");
  // Stops the test on a refused scene, because the lookups below are dereferenced without null
  // checks and would crash before the reason was printed.
  ASSERT_EQ(err, "");
  GameObject* crowd = eng().FindObject("Crowd");
  auto* rb = crowd->GetComponent<Rigidbody>();
  EXPECT_FALSE(rb->isKinematic);
  EXPECT_FALSE(rb->useGravity);
  EXPECT_EQ(rb->mass, 3);
  EXPECT_EQ(rb->drag, 0.5f);
  // Compared exactly, though 0.2 has no exact binary form: the loader must end up with the same
  // float as the literal 0.2f.
  EXPECT_EQ(rb->angularDrag, 0.2f);
  auto* box = crowd->GetComponent<BoxCollider>();
  EXPECT_EQ(box->center, Vector3(0, 1, 0));
  EXPECT_EQ(box->size, Vector3(2, 3, 4));
  // The scene gives the Animator no fields, so its presence is all there is to compare.
  EXPECT_NE(crowd->GetComponent<Animator>(), nullptr);
  auto* model = crowd->GetComponent<Model>();
  EXPECT_EQ(model->mesh, "child");
  EXPECT_EQ(model->color, Vector3(1, 0, 0));
  EXPECT_EQ(model->variant, 2);
  EXPECT_FALSE(model->castShadow);
  auto* sphere = eng().FindObject("Crowd/Look")->GetComponent<SphereCollider>();
  EXPECT_EQ(sphere->center, Vector3(0, 0, 1));
  EXPECT_EQ(sphere->radius, 2);

  auto* fx = eng().FindObject("Fx")->GetComponent<ParticleEffect>();
  EXPECT_EQ(fx->effect, "stun");
  EXPECT_EQ(fx->duration, 2);
  EXPECT_TRUE(fx->loop);
  // No frame has been stepped since the load, so playOnAwake must already have taken effect by the
  // time LoadSceneText returns.
  EXPECT_TRUE(fx->isPlaying());  // playOnAwake
  EXPECT_EQ(fx->color, Vector3(0, 1, 0));

  Camera* cam = Camera::Main();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->fieldOfView, 50);
  EXPECT_EQ(cam->nearClip, 0.5f);
  EXPECT_EQ(cam->farClip, 300);
  auto* rig = cam->gameObject().GetComponent<CameraRig>();
  // The file names its targets by path, "Crowd" and "Crowd/Look"; the loader must turn these into
  // pointers to the very transforms in the scene, hence the comparison by address.
  EXPECT_EQ(rig->follow, &crowd->transform());
  EXPECT_EQ(rig->lookAt, &eng().FindObject("Crowd/Look")->transform());
  EXPECT_EQ(rig->followOffset, Vector3(0, 5, -8));
  EXPECT_EQ(rig->positionDamping, 0.3f);
  EXPECT_EQ(rig->rotationDamping, 0.2f);

  auto* bar = eng().FindObject("Canvas/Bar")->GetComponent<Image>();
  EXPECT_EQ(bar->size, Vector2(500, 30));
  EXPECT_EQ(bar->color, Vector3(0, 0, 1));
  EXPECT_EQ(bar->alpha, 0.5f);
  EXPECT_EQ(bar->sprite, "bar");
  EXPECT_TRUE(bar->filled);
  EXPECT_EQ(bar->fillAmount, 0.3f);
  auto* label = eng().FindObject("Canvas/Label")->GetComponent<Text>();
  EXPECT_EQ(label->size, Vector2(400, 80));
  EXPECT_EQ(label->text, "Level 1");
  EXPECT_EQ(label->fontSize, 48);
  EXPECT_TRUE(label->worldSpace);
  EXPECT_EQ(label->alpha, 0.9f);
  auto* next = eng().FindObject("Canvas/Next")->GetComponent<Button>();
  EXPECT_EQ(next->size, Vector2(300, 120));
  EXPECT_EQ(next->color, Vector3(0, 1, 1));
}

TEST_F(PlatformTypesTest, ImpossibleValuesRefuseTheScene) {
  // Each component is the JSON of one component, and each message is only a fragment, so the
  // object path around it may change without touching the table.
  struct Case {
    const char* component;
    const char* message;
  } cases[] = {
      {R"({"type": "Rigidbody", "mass": 0})", "mass: must be positive"},
      {R"({"type": "BoxCollider", "size": [1, -1, 1]})", "size: must not be negative"},
      {R"({"type": "SphereCollider", "radius": -0.5})", "radius: must not be negative"},
      {R"({"type": "Camera", "nearClip": 10, "farClip": 5})", "farClip: must be beyond nearClip"},
      {R"({"type": "Image", "size": [10]})", "field \"size\": expected [x, y]"},
  };
  for (const Case& c : cases) {
    // The first piece has to be a std::string, as two plain character pointers cannot be joined
    // with +.
    std::string err = game().LoadSceneText(std::string(R"({"objects": [{"name": "Thing", "components": [)") +
                                           c.component + "]}]}");
    // A scene accepted by mistake fails here too: its error is empty, so find gives npos.
    EXPECT_NE(err.find(c.message), std::string::npos) << c.component << " gave: " << err;
  }
}
