// The running engine: objects, the frame loop, scenes, time, input and services.
// One Engine per game (tests make their own); game code reaches it with Eng().
#pragma once

#include <memory>
#include <deque>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/core/Events.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "platform/settings/Settings.h"
#include "platform/core/Time.h"

namespace engine {

class Content;
class TweenEngine;
class PhysicsWorld;
class Haptics;
class PublisherServices;
class ClickRouter;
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
  // 1. input, then the clicks it makes; 2. fixed steps; 3. starts and updates;
  // 4. tweens; 5. late updates, destroys, a requested scene load; then the sound.
  void Frame(float dt);

  // A tap on the button with this object name or path, pressed in the next frame right
  // after its input, where a finger's tap is pressed. False when no enabled button on
  // an active object has the name now.
  bool Click(std::string_view nameOrPath);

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

  // --- object pools ---
  // Builds `count` instances of `prefab` now (at load), inactive at the world root, for
  // Instantiate to serve instead of building. A served instance wakes on its first
  // serve only; every serve puts its objects back in the template's pose and activity,
  // enables it and starts it again (Start before its next Update). An empty pool builds.
  void FillPool(const Prefab& prefab, int count);
  // Hands an instance back once the game is done with it: it is deactivated and may be
  // served again. An object from no pool is only deactivated.
  void ReturnToPool(GameObject* go);
  // Instances of `prefab` ready to be served.
  int PooledFree(const Prefab& prefab) const;

  template <class T>
  T* FindObjectOfType() const {
    for (Component* c : ComponentsOf<T>())
      if (!c->destroyed_ && c->gameObject().activeInHierarchy()) return Cast<T>(c);
    return nullptr;
  }
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out) const {
    for (Component* c : ComponentsOf<T>())
      if (!c->destroyed_ && c->gameObject().activeInHierarchy()) out.push_back(Cast<T>(c));
  }
  // Calls fn(T*) for each component of this type on an active object, in creation
  // order, straight from the engine's list: nothing is copied or allocated. fn may
  // create components (an active newcomer is visited too); it must not load a scene
  // at once, which frees objects under the walk.
  template <class T, class Fn>
  void ForEachOfType(Fn&& fn) const {
    const std::vector<Component*>& items = ComponentsOf<T>();
    for (size_t i = 0; i < items.size(); ++i) {
      Component* c = items[i];
      if (!c->destroyed_ && c->gameObject().activeInHierarchy()) fn(Cast<T>(c));
    }
  }
  // Components of this type, switched off ones included: to size lists at load.
  template <class T>
  size_t CountOfType() const {
    return ComponentsOf<T>().size();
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
  // Scenes loaded so far; a runner counts level attempts by it, apart from the event record.
  long sceneLoads() const { return sceneLoads_; }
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
  KeyInput keyInput;
  const Keys& keys() const { return keys_; }
  // Where the latest press came from: a pointer press, a key or a gamepad button.
  InputSource lastInput() const { return lastInput_; }
  // A paused game stands still: its frames take the input in (the pause screen's
  // buttons work) and count, and nothing else runs: no fixed step, update or tween,
  // its clocks and time scale stay where they are and no sound plays.
  void SetPaused(bool paused);
  bool paused() const { return paused_; }
  // The screen whose buttons alone take clicks while the game is paused (null: none).
  void SetClickRoot(const Transform* root) { clickRoot_ = root; }
  const Transform* clickRoot() const { return clickRoot_; }
  Vector2 screenSize{1080, 1920};  // pixels
  // Pixels at each screen edge that the interface keeps clear (a phone's notch and
  // home bar); full-screen backdrops still cover them.
  ScreenInsets safeInsets;
  bool headless = true;
  bool quitRequested = false;
  // Asked for on the command line (--debug) or the page's address (?debug=1): debug
  // tools such as the finger overlay's button are shown.
  bool debugTools = false;
  // The system asks for less motion (the browser's prefers-reduced-motion); the stored
  // "ReducedMotion" overrides it once the player has chosen.
  bool systemPrefersReducedMotion = false;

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
  // Components of one type (subtypes included), in creation order: the lookups above
  // walk these instead of casting every component. Built at the first lookup of the
  // type, kept up to date as components come and go.
  struct TypeList {
    const std::type_info* type;
    bool (*matches)(Component*);
    std::vector<Component*> items;
  };
  template <class T>
  static bool Matches(Component* c) {
    return dynamic_cast<T*>(c) != nullptr;
  }
  template <class T>
  static T* Cast(Component* c) {
    if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(c);
    else return dynamic_cast<T*>(c);
  }
  template <class T>
  const std::vector<Component*>& ComponentsOf() const {
    // By address first: the same type_info object is the usual case, and comparing
    // names (what == may do) for every other list is the slow part.
    for (const TypeList& l : typeLists_)
      if (l.type == &typeid(T)) return l.items;
    for (const TypeList& l : typeLists_)
      if (*l.type == typeid(T)) return l.items;
    return ListOf(typeid(T), &Matches<T>);
  }
  const std::vector<Component*>& ListOf(const std::type_info& type, bool (*matches)(Component*)) const;

  struct PooledPose {
    Transform* transform;
    Transform* parent;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    bool active;
  };
  struct PoolEntry {
    GameObject* root;
    std::vector<PooledPose> poses;  // the instance's objects as built, root first
    bool free;
  };
  struct Pool {
    const Prefab* prefab;
    std::vector<PoolEntry> entries;
  };
  GameObject* Serve(Pool& pool, Transform* parent, const Vector3* position, const Quaternion* rotation);
  void ForgetDestroyedPooled();

  void RunStarts();
  void CompactLists();
  GameObject* Build(const Prefab& prefab, Transform* parent, const Vector3* position,
                    const Quaternion* rotation);
  // An instance whose components have not woken yet; the caller finishes it with
  // EndBuild(created). A refused build is logged and freed, and gives null.
  GameObject* BuildAsleep(const Prefab& prefab, Transform* parent, std::vector<GameObject*>& created);
  void FlushDestroys();
  void DestroyNow(const std::vector<GameObject*>& dying);

  const Registry& registry_;
  Content* content_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> components_;  // creation order
  mutable std::deque<TypeList> typeLists_;  // a deque: lists never move as types are added
  // The type lists a component of one concrete type joins (indices into typeLists_): a
  // cast's answer depends on the type alone, so each list is tried once per type.
  struct TypeJoins {
    const std::type_info* type;
    size_t tried;  // typeLists_ below this index have been tried
    std::vector<size_t> lists;
  };
  std::vector<TypeJoins> typeJoins_;
  size_t lastJoins_ = 0;
  // Subsets of components_, in creation order: those not yet started, and those started
  // at least once whose Update or LateUpdate may do work (a component joins these at its
  // first start, so objects parked switched off cost the frame loop nothing). Compacted
  // at the end of a frame.
  std::vector<Component*> unstarted_;
  std::vector<Component*> updaters_;
  std::vector<Component*> lateUpdaters_;
  std::vector<Component*> firstStarted_;  // a start pass's newcomers to the two lists
  uint64_t componentOrder_ = 0;
  bool listsDirty_ = false;
  // RunStarts skips its pass while neither of these moved since the last one began.
  uint64_t startChanges_ = 0;
  uint64_t startsSeenActivation_ = 0, startsSeenChanges_ = ~uint64_t{0};
  std::vector<GameObject*> destroyQueue_;
  std::vector<Pool> pools_;
  // OnActivationChanged's walk stacks, one per nesting depth (an OnEnable may activate
  // more), kept so that switching objects on and off allocates nothing.
  std::vector<std::vector<Transform*>> activationStacks_;
  size_t activationDepth_ = 0;
  int activeScene_ = -1;
  long sceneLoads_ = 0;
  int pendingScene_ = -1;
  std::string loadError_;
  int building_ = 0;
  float fixedAccumulator_ = 0;
  Pointer pointer_;
  Keys keys_;
  InputSource lastInput_ = InputSource::Pointer;
  bool paused_ = false;
  const Transform* clickRoot_ = nullptr;
  std::unique_ptr<ClickRouter> clicks_;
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
inline void Emit(const char* type, std::initializer_list<EventArg> fields = {}) { Eng().events.Emit(type, fields); }

}  // namespace engine
