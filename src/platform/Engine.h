// The running engine: objects, the frame loop, scenes, time, input and services.
// One Engine per game (tests make their own); game code reaches it with Eng().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Events.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Registry.h"
#include "platform/Settings.h"
#include "platform/Time.h"

namespace engine {

class Content;
class TweenEngine;
class PhysicsWorld;
class Haptics;
class PublisherServices;
struct Prefab;

struct ScreenInsets {
  float left = 0, right = 0, bottom = 0, top = 0;  // pixels
};

class Engine {
 public:
  // `registry` must outlive the engine; `content` may be null for code-built scenes.
  explicit Engine(const Registry& registry);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine game code talks to: the one running a frame or a load, else the last
  // one constructed that is still alive.
  static Engine& Current();
  static bool HasCurrent();

  // --- one frame of `dt` real seconds, in the order of the frame contract ---
  void Frame(float dt);

  // --- objects ---
  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  // Destroys at the end of the frame, with all its children.
  void Destroy(GameObject* go);
  void DontDestroyOnLoad(GameObject* go);
  // Builds the prefab's objects under `parent` (world root when null), at once:
  // constructors, designer values, references, then Awake of the active ones.
  GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
  GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation,
                          Transform* parent = nullptr);

  template <class T>
  T* FindObjectOfType() const {
    for (Component* c : components_)
      if (!c->destroyed_ && c->gameObject().activeInHierarchy())
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out) const {
    for (Component* c : components_)
      if (!c->destroyed_ && c->gameObject().activeInHierarchy())
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
  }
  // First active object with this name, or a path "Root/Child".
  GameObject* FindObject(std::string_view nameOrPath) const;
  // Root objects in creation order (survivors included).
  std::vector<GameObject*> Roots() const;
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

  // --- scenes ---
  void SetContent(Content* content) { content_ = content; }
  Content* content() const { return content_; }
  // Queues a scene load; it happens at the end of the frame. An index outside the
  // build logs an error and loads nothing.
  void LoadScene(int buildIndex);
  // Loads at once (used to boot and by tests). Returns false with `error` set when the
  // scene is refused; the open scene then stays as it was.
  bool LoadSceneNow(int buildIndex, std::string* error = nullptr);
  int activeSceneIndex() const { return activeScene_; }
  int sceneCount() const;
  bool sceneLoadPending() const { return pendingScene_ >= 0; }
  int pendingScene() const { return pendingScene_; }
  void CancelPendingScene() { pendingScene_ = -1; }
  // Message of the last refused scene load (the game shows it instead of the level).
  const std::string& loadError() const { return loadError_; }

  // --- state ---
  const Registry& registry() const { return registry_; }
  Time time;
  Random random;
  Log log;
  Settings settings;
  EventLog events;
  PointerInput pointerInput;
  const Pointer& pointer() const { return pointer_; }
  Vector2 screenSize{1080, 1920};  // pixels
  // Pixels at each screen edge that the interface keeps clear (a phone's notch and
  // home bar); full-screen backdrops still cover them.
  ScreenInsets safeInsets;
  bool headless = true;
  bool quitRequested = false;

  TweenEngine& tweens() { return *tweens_; }
  PhysicsWorld& physics() { return *physics_; }
  Audio& audio() { return *audio_; }
  Haptics& haptics() { return *haptics_; }
  void SetHaptics(std::unique_ptr<Haptics> h);
  // Null when no publisher manager exists (reports are then skipped).
  PublisherServices* publisher() { return publisher_.get(); }
  void SetPublisher(std::unique_ptr<PublisherServices> p);

  // --- used by the content loader and GameObject ---
  void BeginBuild() { ++building_; }
  // Finishes a build: Awake for the components of `created` that are active.
  void EndBuild(const std::vector<GameObject*>& created);
  bool building() const { return building_ > 0; }
  void RegisterComponent(Component* c);
  void AwakeIfReady(Component& c);
  void OnActivationChanged(GameObject& go);
  void NotifyEnabledChanged(Component& c);

 private:
  void RunStarts();
  void CompactLists();
  GameObject* Build(const Prefab& prefab, Transform* parent, const Vector3* position,
                    const Quaternion* rotation);
  void FlushDestroys();
  void DestroyNow(const std::vector<GameObject*>& dying);

  const Registry& registry_;
  Content* content_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> components_;  // creation order
  // Subsets of components_, in creation order: those not yet started, and those whose
  // Update or LateUpdate may do work. Compacted at the end of a frame.
  std::vector<Component*> unstarted_;
  std::vector<Component*> updaters_;
  std::vector<Component*> lateUpdaters_;
  bool listsDirty_ = false;
  std::vector<GameObject*> destroyQueue_;
  int activeScene_ = -1;
  int pendingScene_ = -1;
  std::string loadError_;
  int building_ = 0;
  float fixedAccumulator_ = 0;
  Pointer pointer_;
  std::unique_ptr<TweenEngine> tweens_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<Audio> audio_;
  std::unique_ptr<Haptics> haptics_;
  std::unique_ptr<PublisherServices> publisher_;
};

inline Engine& Eng() { return Engine::Current(); }

// Short forms for game code.
inline void LogInfo(std::string_view t) { Eng().log.Write(LogLevel::Info, t); }
inline void LogWarning(std::string_view t) { Eng().log.Write(LogLevel::Warning, t); }
inline void LogError(std::string_view t) { Eng().log.Write(LogLevel::Error, t); }
inline void Emit(std::string type, std::vector<std::pair<std::string, EventValue>> fields = {}) {
  Eng().events.Emit(std::move(type), std::move(fields));
}

}  // namespace engine
