// One walk over the scene graph per frame: models become primitive instances (the
// characters posed from their animators), or ranges of the static scenery when they
// stay put; playing effects become billboards, widgets are listed in drawing order.
// Skips inactive subtrees and disabled components. The walk itself is kept until the
// scene's structure changes; each frame reads what it found.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "render/CharacterPose.h"
#include "render/DrawLists.h"
#include "render/StaticScenery.h"

namespace engine {
class Component;
struct ComponentType;
class Engine;
class GameObject;
class Model;
class Text;
class Widget;
}  // namespace engine

namespace render {

struct SceneView {
  glm::vec3 eye{0, 0, 0};
  glm::vec3 forward{0, 0, 1};
  float range = 120;   // world units ahead worth drawing
  float time = 0;      // seconds, for flickers
  float dt = 0;        // scaled seconds since the last frame, for pose blends
};

class SceneCollector {
 public:
  void Collect(engine::Engine& eng, const SceneView& view, DrawLists& out,
               std::vector<const engine::Widget*>& widgets,
               std::vector<const engine::Text*>& labels);

  // The static scenery the last Collect selected from (its ranges are what it adds
  // beside `out`).
  const StaticScenery& scenery() const { return scenery_; }
  // Off: every model is built into `out` every frame, as the reference the static
  // scenery must match.
  void SetStaticScenery(bool on) { useStatic_ = on; }
  bool usesStaticScenery() const { return useStatic_; }
  // Whether the last Collect walked the scene graph again (its structure changed).
  bool walked() const { return walked_; }

 private:
  struct PoseTrack {
    PoseKind kind = PoseKind::Idle;
    CharacterPose from, shown;
    float blend = 1;
    long seen = 0;
  };
  // A model the walk found: built or shown once every model is known, since a new
  // scene rebuilds the static scenery before any of it is drawn.
  struct Found {
    const engine::Model* model;
    glm::mat4 world;
    bool inView, detail;
    int entry;
  };
  // One component the walk takes part: what it is, so the frame needs no casts.
  enum class Kind : uint8_t { None, Model, Effect, Label, Widget };
  struct Visited {
    Kind kind;
    const engine::Component* component;
  };
  void Visit(engine::GameObject& go);
  Kind KindOf(const engine::Component& c);
  void AddModel(const engine::Model& m);
  void BuildModel(const Found& f);
  CharacterPose PoseOf(const engine::Model& m, CharacterKind kind);

  const SceneView* view_ = nullptr;
  DrawLists* out_ = nullptr;
  std::vector<const engine::Widget*>* widgets_ = nullptr;
  std::vector<const engine::Text*>* labels_ = nullptr;
  std::unordered_map<const void*, PoseTrack> poses_;
  std::unordered_set<std::string> unknownMeshes_;
  StaticScenery scenery_;
  std::vector<Found> found_;
  // The last walk of the scene graph, in walking order, kept while neither the engine
  // nor its structure generation changed: a frame then only reads the models, effects
  // and widgets it found.
  std::vector<Visited> walk_;
  std::vector<std::pair<const engine::ComponentType*, Kind>> kinds_;
  const engine::Engine* walkEngine_ = nullptr;
  uint64_t walkGeneration_ = 0;
  bool walked_ = false;
  bool useStatic_ = true;
  long frame_ = 0;
};

}  // namespace render
