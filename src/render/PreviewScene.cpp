// The showcase scene.
#include "render/PreviewScene.h"

#include <string>

#include "platform/core/Animator.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Model.h"
#include "platform/core/Particles.h"
#include "platform/widgets/Widgets.h"

namespace render {
namespace {

using engine::Vector3;

// The mesh name doubles as the object's name. Position, turn and scale are local, so for the
// crowd's members they are offsets from the crowd object.
engine::GameObject* Place(engine::Engine& eng, const std::string& mesh, Vector3 pos,
                          Vector3 euler = Vector3(0), Vector3 scale = Vector3(1), int variant = 0,
                          engine::Transform* parent = nullptr) {
  engine::GameObject* go = eng.CreateObject(mesh, parent);
  go->transform().SetLocalPosition(pos);
  go->transform().SetLocalEulerAngles(euler);
  go->transform().SetLocalScale(scale);
  auto* m = go->AddComponent<engine::Model>();
  m->mesh = mesh;
  m->variant = variant;
  return go;
}

// One looping state per character, so the preview poses like the game does.
const engine::AnimatorController& Controller(const char* state) {
  // Static because the animators are handed the address of one of these two, which must outlive
  // them. Asking for "Ride" picks the second, while every other name shares the first.
  static engine::AnimatorController run, ride;
  engine::AnimatorController& c = std::string(state) == "Ride" ? ride : run;
  // Filled on first use only. Later calls return the same controller unchanged.
  if (c.states.empty()) {
    c.states.push_back({state, 0.7f, true, 0});
    c.layers = 3;
  }
  return c;
}

// Creates an object with one widget component of type T, placed at z 0 in its parent, and returns
// the component so that Icon and Label can fill in the rest.
template <class T>
T* Widget(engine::Engine& eng, const std::string& name, engine::Transform* parent, float x, float y,
          float w, float h) {
  engine::GameObject* go = eng.CreateObject(name, parent);
  go->transform().SetLocalPosition(Vector3(x, y, 0));
  T* t = go->AddComponent<T>();
  t->size = engine::Vector2(w, h);
  return t;
}

// The returned image lets the caller set what has no parameter here, such as the alpha of the
// progress bar's back.
engine::Image* Icon(engine::Engine& eng, const std::string& name, engine::Transform* parent, float x,
                   float y, float w, float h, const char* sprite, Vector3 color = Vector3(1)) {
  auto* image = Widget<engine::Image>(eng, name, parent, x, y, w, h);
  image->sprite = sprite;
  image->color = color;
  return image;
}

engine::Text* Label(engine::Engine& eng, const std::string& name, engine::Transform* parent, float x,
                    float y, float w, float h, const char* text, float fontSize) {
  auto* label = Widget<engine::Text>(eng, name, parent, x, y, w, h);
  label->text = text;
  label->fontSize = fontSize;
  return label;
}

// The fields are set before Play, and the effect loops every 1.2 seconds so that it is visible
// whenever a picture is taken.
void Effect(engine::Engine& eng, const char* effect, Vector3 pos, engine::Transform* parent) {
  engine::GameObject* go = eng.CreateObject(effect, parent);
  go->transform().SetLocalPosition(pos);
  auto* fx = go->AddComponent<engine::ParticleEffect>();
  fx->effect = effect;
  fx->loop = true;
  fx->duration = 1.2f;
  fx->Play();
}

}  // namespace

PreviewScene BuildPreviewScene(engine::Engine& eng, int crowdRows) {
  PreviewScene scene;
  // The z scale is the strip's length: 200 units centred on z 60 run from -40 to 160, from behind
  // the camera to well past the finish.
  Place(eng, "road", Vector3(0, 0, 60), Vector3(0), Vector3(1, 1, 200));
  for (float side : {-1.0f, 1.0f}) {
    Place(eng, "verge", Vector3(side * 3.8f, 0, 60), Vector3(0), Vector3(1, 1, 200));
    // Fourteen shops per side, 6.2 apart, from z -6 to 74.6. The turn is mirrored by side, and the
    // right side's variants are shifted by 3 so that facing shops differ in wall and awning
    // colour.
    for (int i = 0; i < 14; ++i)
      Place(eng, "shopfront", Vector3(side * 6.5f, 0, -6 + 6.2f * i), Vector3(0, -90 * side, 0),
            Vector3(1), i + (side > 0 ? 3 : 0));
    for (int i = 0; i < 8; ++i) Place(eng, "lamp", Vector3(side * 2.3f, 0, 4 + 10.0f * i));
  }
  // Shelves on both sides with two rows of gifts.
  for (int k = 0; k < 3; ++k) {
    // The shelves alternate sides: left at z 10, right at 24, left again at 38.
    float z = 10 + 14.0f * k, x = k % 2 ? 2.6f : -2.6f;
    Place(eng, "shelf", Vector3(x, 0, z), Vector3(0), Vector3(1), k);
    // The shelf model's boards at 1.4 and 2.7 have their tops at 1.44 and 2.74, and 0.25 lifts a
    // gift's centre above them. The heights 1.69 and 2.99 truncate to 1 and 2 below, which shifts
    // the variants between the two rows.
    for (float y : {1.44f + 0.25f, 2.74f + 0.25f})
      for (int g = 0; g < 5; ++g)
        Place(eng, "gift", Vector3(x, y, z - 1.1f + 0.55f * g), Vector3(0, 15.0f * g, 0), Vector3(0.8f),
              g + k + static_cast<int>(y));
  }
  Place(eng, "bomb", Vector3(0, 0.5f, 14), Vector3(0, 30, 0));
  Place(eng, "heart", Vector3(-1, 1.2f, 9), Vector3(0, 0, 0), Vector3(1.5f));
  Place(eng, "baskets", Vector3(1, 0, 20));
  Place(eng, "boxes", Vector3(-1, 0, 26));
  Place(eng, "cart", Vector3(0, 0, 32));
  Place(eng, "gate", Vector3(1, 0, 38));
  Place(eng, "spawner", Vector3(-1, 0, 17));
  // The label stands 1.2 above the spawner pad and shares its x and z, so the two must be moved
  // together.
  engine::GameObject* label = eng.CreateObject("SpawnerLabel");
  label->transform().SetLocalPosition(Vector3(-1, 1.2f, 17));
  auto* lt = label->AddComponent<engine::Text>();
  lt->text = "+3";
  lt->worldSpace = true;
  lt->fontSize = 70;
  // Three children stand on the pad, turned half round from the crowd's heading. Variants 20 to 22
  // keep them apart from those of a small crowd.
  for (int i = 0; i < 3; ++i) Place(eng, "child", Vector3(-1.25f + 0.5f * i, 0, 17.4f), Vector3(0, 180, 0), Vector3(1), 20 + i);
  Place(eng, "finish", Vector3(0, 0, 50));
  Place(eng, "tree", Vector3(-2.9f, 0.2f, 47), Vector3(0), Vector3(1), 1);
  Place(eng, "tree", Vector3(2.9f, 0.2f, 47), Vector3(0), Vector3(1), 1);
  Place(eng, "piece", Vector3(0.3f, 0.15f, 31), Vector3(10, 30, 5));

  // The crowd: rows of three on the ground, a second floor, Santa riding on top.
  engine::GameObject* crowd = eng.CreateObject("Crowd");
  // Rows trail back by 0.55 each and variants count on through them, so the default three rows use
  // 0 to 8. With zero rows the second floor and Santa are still built.
  for (int r = 0; r < crowdRows; ++r)
    for (int c = 0; c < 3; ++c) {
      engine::GameObject* child = Place(eng, "child", Vector3(-0.5f + 0.5f * c, 0, -0.55f * r),
                                        Vector3(0), Vector3(1), r * 3 + c, &crowd->transform());
      auto* a = child->AddComponent<engine::Animator>();
      // Only the front row is asked for the carrying state, as the second floor is.
      a->SetController(&Controller(r == 0 ? "RunWithSanta" : "Run"));
    }
  for (int c = 0; c < 2; ++c) {
    engine::GameObject* child = Place(eng, "child", Vector3(-0.25f + 0.5f * c, 1.55f, 0), Vector3(0),
                                      Vector3(1), 7 + c, &crowd->transform());
    child->AddComponent<engine::Animator>()->SetController(&Controller("RunWithSanta"));
  }
  // Santa's height is two floors of 1.55, so a change to the second floor's height has to be
  // carried on here.
  engine::GameObject* santa = Place(eng, "santa", Vector3(0, 3.1f, 0), Vector3(0), Vector3(1), 0,
                                    &crowd->transform());
  auto* sa = santa->AddComponent<engine::Animator>();
  sa->SetController(&Controller("Ride"));
  // Layers 1 and 2 are the upper two of the three that Controller declares. The second is blended
  // in at only 0.3.
  sa->SetLayerWeight(1, 1.0f);
  sa->SetLayerWeight(2, 0.3f);
  Place(eng, "bag", Vector3(0, 3.3f, -0.55f), Vector3(0), Vector3(1), 0, &crowd->transform());
  Effect(eng, "sparkle", Vector3(-1.0f, 3.9f, 0.3f), &crowd->transform());
  Effect(eng, "stun", Vector3(0.5f, 1.45f, -1.1f), &crowd->transform());
  // Placed in the world just over the bomb at z 14, while the two effects before it are offsets
  // within the crowd.
  Effect(eng, "explosion", Vector3(0, 0.8f, 14), nullptr);

  engine::GameObject* cam = eng.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetLocalPosition(Vector3(0, 7.0f, -8.5f));
  // The aim is computed from the camera's position, so the position has to be set first. The view
  // looks about 20 degrees down.
  cam->transform().LookAt(Vector3(0, 2.2f, 5));
  cam->AddComponent<engine::Camera>();

  // The in-game interface on the reference canvas.
  engine::GameObject* canvas = eng.CreateObject("Canvas");
  engine::Transform* ct = &canvas->transform();
  Icon(eng, "ProgressBack", ct, 540, 1700, 640, 56, "bar", Vector3(0.15f, 0.2f, 0.35f))->alpha = 0.6f;
  // Same position as the back but 20 narrower and 16 lower, and created after it. The caller gets
  // this image to drive its fill.
  engine::Image* bar = Icon(eng, "ProgressLine", ct, 540, 1700, 620, 40, "bar", Vector3(0.35f, 0.85f, 0.4f));
  bar->filled = true;
  bar->fillAmount = 0;
  scene.progressBar = bar;
  Icon(eng, "ProgressGift", ct, 880, 1705, 110, 110, "gift", Vector3(0.9f, 0.2f, 0.25f));
  Label(eng, "LevelText", ct, 540, 1800, 600, 90, "Level 1", 72);
  Icon(eng, "HeartIcon", ct, 870, 1560, 90, 90, "heart", Vector3(0.95f, 0.2f, 0.35f));
  Label(eng, "HeartsText", ct, 975, 1560, 160, 80, "12", 64);
  auto* vib = Widget<engine::Button>(eng, "VibrationButton", ct, 110, 1560, 120, 120);
  vib->color = Vector3(0.2f, 0.55f, 0.95f);
  // A child of the button, so its position is relative to it and (0, 0) puts the icon on the
  // button.
  Icon(eng, "CanVibrate", &vib->transform(), 0, 0, 100, 100, "vibration");
  Icon(eng, "Finger", ct, 640, 520, 220, 220, "finger");
  return scene;
}

}  // namespace render
