// The frame loop and object bookkeeping of the engine.
#include "platform/core/Engine.h"

#include <algorithm>

#include "platform/core/Camera.h"
#include "platform/content/Content.h"
#include "platform/core/Haptics.h"
#include "platform/physics/Physics.h"
#include "platform/core/Publisher.h"
#include "platform/tween/TweenEngine.h"
#include "platform/widgets/Widgets.h"

namespace engine {

namespace {
// Sequence slots given their room at the first scene load (96 KB): above what a level
// runs at once (level 24 with its finale peaks at 386).
constexpr int kSequencesPrepared = 512;

// Live engines, most recently constructed or activated last. Engines may die in any
// order (tests, validation and designer checks make scratch ones), so this is a list
// and not a chain of saved pointers.
std::vector<Engine*>& Live() {
  static std::vector<Engine*> live;
  return live;
}

// Makes an engine the current one for the length of a call.
class Activate {
 public:
  explicit Activate(Engine* e) { Live().push_back(e); }
  ~Activate() { Live().pop_back(); }
  Activate(const Activate&) = delete;
  Activate& operator=(const Activate&) = delete;
};
}  // namespace

Engine& Engine::Current() { return *Live().back(); }
bool Engine::HasCurrent() { return !Live().empty(); }

Engine::Engine(const Registry& registry) : registry_(registry) {
  ++sStructureChanges;
  Live().push_back(this);
  clicks_ = std::make_unique<ClickRouter>();
  tweens_ = std::make_unique<TweenEngine>(*this);
  physics_ = std::make_unique<PhysicsWorld>(*this);
  haptics_ = std::make_unique<NullHaptics>();
  audio_ = std::make_unique<Audio>(events);
}

Engine::~Engine() {
  {
    Activate active(this);
    std::vector<GameObject*> all;
    for (auto& o : objects_) all.push_back(o.get());
    DestroyNow(all);
    tweens_.reset();
    physics_.reset();
  }
  auto& live = Live();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  // A later engine may take this one's address.
  ++sStructureChanges;
}

void Engine::SetHaptics(std::unique_ptr<Haptics> h) { haptics_ = std::move(h); }
void Engine::SetPublisher(std::unique_ptr<PublisherServices> p) { publisher_ = std::move(p); }

void Engine::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  audio_->SetGamePaused(paused);
}

// ---------- frame ----------

void Engine::Frame(float dt) {
  Activate active(this);
  log.SetFrame(time.frameCount);
  events.SetFrame(time.frameCount);
  time.unscaledDeltaTime = dt;
  time.deltaTime = dt * time.timeScale;

  // 1. input, and the button presses it makes: a press's destroy or scene load is
  // then done at the end of this frame, like any other.
  pointer_ = pointerInput.BeginFrame();
  keys_ = keyInput.BeginFrame();
  if (pointer_.down) lastInput_ = InputSource::Pointer;
  if (keys_.Any()) lastInput_ = keyInput.source();
  // A paused game's clicks reach only the screen that paused it.
  if (!paused_) clicks_->Dispatch(*this, pointer_);
  else if (clickRoot_) clicks_->Dispatch(*this, pointer_, clickRoot_);
  if (paused_) {
    // Only the frame's count moves, so the record's frames stay those of the run.
    ++time.frameCount;
    return;
  }

  // 2. fixed steps of scaled time; none at time scale 0
  fixedAccumulator_ += dt * time.timeScale;
  const float step = time.fixedDeltaTime;
  int steps = 0;
  while (fixedAccumulator_ >= step - 1e-7f && steps < 5) {
    time.inFixedStep = true;
    float saveDelta = time.deltaTime;
    time.deltaTime = step;
    physics_->Step(step);
    time.deltaTime = saveDelta;
    time.inFixedStep = false;
    fixedAccumulator_ -= step;
    ++steps;
  }
  if (steps == 5 && fixedAccumulator_ > step) fixedAccumulator_ = 0;  // spiral guard
  if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;

  // 3. starts, then updates in creation order
  RunStarts();
  const size_t n = updaters_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = updaters_[i];
    if (c->hasUpdate_ && c->started_ && c->isActiveAndEnabled()) {
      c->Update();
      if (!c->hasUpdate_) listsDirty_ = true;
    }
  }

  // 4. tweens
  tweens_->Update(dt * time.timeScale, dt);

  // 5. late updates, then deferred work
  const size_t m = lateUpdaters_.size();
  for (size_t i = 0; i < m; ++i) {
    Component* c = lateUpdaters_[i];
    if (c->hasLateUpdate_ && c->started_ && c->isActiveAndEnabled()) {
      c->LateUpdate();
      if (!c->hasLateUpdate_) listsDirty_ = true;
    }
  }
  FlushDestroys();
  if (listsDirty_) CompactLists();
  if (pendingScene_ >= 0) {
    int idx = pendingScene_;
    pendingScene_ = -1;
    std::string err;
    if (!LoadSceneNow(idx, &err)) log.Write(LogLevel::Error, err);
  }

  // Last, the frame's sound goes to the output (which makes the mix).
  audio_->AfterFrame(dt);

  time.time += dt * time.timeScale;
  time.unscaledTime += dt;
  ++time.frameCount;
}

void Engine::RunStarts() {
  // A component becomes ready to start only when it is added, woken or enabled, or an
  // object is activated or re-parented; with none of these since the last pass began,
  // that pass left nothing ready.
  const uint64_t activation = GameObject::sActivationGeneration;
  if (activation == startsSeenActivation_ && startChanges_ == startsSeenChanges_) return;
  startsSeenActivation_ = activation;
  startsSeenChanges_ = startChanges_;
  // Index loop: a Start may create components, which join the end of the list.
  bool startedAny = false;
  firstStarted_.clear();
  for (size_t i = 0; i < unstarted_.size(); ++i) {
    Component* c = unstarted_[i];
    if (!c->started_ && !c->destroyed_ && c->awoken_ && c->isActiveAndEnabled()) {
      c->started_ = true;
      startedAny = true;
      if (!c->everStarted_) {
        c->everStarted_ = true;
        firstStarted_.push_back(c);
      }
      c->Start();
    }
  }
  if (startedAny) listsDirty_ = true;
  if (firstStarted_.empty()) return;
  // Merged from the back, so both lists stay in creation order (they have room for
  // every component, see RegisterComponent).
  std::sort(firstStarted_.begin(), firstStarted_.end(),
            [](const Component* a, const Component* b) { return a->order_ < b->order_; });
  for (std::vector<Component*>* list : {&updaters_, &lateUpdaters_}) {
    std::vector<Component*>& l = *list;
    size_t i = l.size(), j = firstStarted_.size(), k = i + j;
    l.resize(k);
    while (j > 0) {
      if (i > 0 && l[i - 1]->order_ > firstStarted_[j - 1]->order_) l[--k] = l[--i];
      else l[--k] = firstStarted_[--j];
    }
  }
  firstStarted_.clear();
}

void Engine::CompactLists() {
  listsDirty_ = false;
  auto drop = [](std::vector<Component*>& v, auto gone) { v.erase(std::remove_if(v.begin(), v.end(), gone), v.end()); };
  drop(unstarted_, [](Component* c) { return c->destroyed_ || c->started_; });
  drop(updaters_, [](Component* c) { return c->destroyed_ || !c->hasUpdate_; });
  drop(lateUpdaters_, [](Component* c) { return c->destroyed_ || !c->hasLateUpdate_; });
  drop(firstStarted_, [](Component* c) { return c->destroyed_; });
}

bool Engine::Click(std::string_view name) {
  // A paused game takes clicks on the screen that paused it, or none.
  if (paused_ && !clickRoot_) return false;
  return clicks_->Queue(*this, name, paused_ ? clickRoot_ : nullptr);
}

// ---------- objects ----------

GameObject* Engine::CreateObject(std::string name, Transform* parent) {
  ++sStructureChanges;
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject* go = objects_.back().get();
  if (parent) go->transform().SetParent(parent, false);
  return go;
}

void Engine::Destroy(GameObject* go) {
  if (!go || go->destroyed_) return;
  destroyQueue_.push_back(go);
}

void Engine::DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  // Only root objects survive; a child is detached first, keeping its pose.
  go->transform().SetParent(nullptr, true);
  go->dontDestroy_ = true;
}

void Engine::FlushDestroys() {
  if (destroyQueue_.empty()) return;
  std::vector<GameObject*> q;
  q.swap(destroyQueue_);
  DestroyNow(q);
}

void Engine::DestroyNow(const std::vector<GameObject*>& roots) {
  // Gather each root with its subtree, once.
  std::vector<GameObject*> dying;
  std::vector<Transform*> stack;
  for (GameObject* r : roots) {
    if (!r || r->destroyed_) continue;
    stack.push_back(&r->transform());
    while (!stack.empty()) {
      Transform* t = stack.back();
      stack.pop_back();
      GameObject& g = t->gameObject();
      if (g.destroyed_) continue;
      g.destroyed_ = true;
      dying.push_back(&g);
      for (Transform* c : t->children_) stack.push_back(c);
    }
  }
  if (dying.empty()) return;
  ++sStructureChanges;
  for (GameObject* g : dying)
    for (auto& c : g->components_) {
      if (c->awoken_) {
        if (c->lastActive_) {
          c->lastActive_ = false;
          c->OnDisable();
        }
        c->OnDestroy();
      }
      c->destroyed_ = true;
    }
  // After the hooks, so a tween a hook started on a dying object dies with it too.
  if (tweens_) tweens_->OnObjectsDestroyed();
  // Detach the dying from living parents; children of dying objects go with them.
  for (GameObject* g : dying) {
    Transform* p = g->transform_.parent_;
    if (p && !p->gameObject().destroyed_) {
      auto& sib = p->children_;
      sib.erase(std::remove(sib.begin(), sib.end(), &g->transform_), sib.end());
    }
  }
  auto gone = [](Component* c) { return c->destroyed_; };
  components_.erase(std::remove_if(components_.begin(), components_.end(), gone), components_.end());
  for (TypeList& l : typeLists_) l.items.erase(std::remove_if(l.items.begin(), l.items.end(), gone), l.items.end());
  CompactLists();
  ForgetDestroyedPooled();
  destroyQueue_.erase(std::remove_if(destroyQueue_.begin(), destroyQueue_.end(),
                                     [](GameObject* g) { return g->destroyed_; }),
                      destroyQueue_.end());
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                [](const std::unique_ptr<GameObject>& g) { return g->destroyed_; }),
                 objects_.end());
}

const std::vector<Component*>& Engine::ListOf(const std::type_info& type, bool (*matches)(Component*)) const {
  TypeList list{&type, matches, {}};
  for (Component* c : components_)
    if (matches(c)) list.items.push_back(c);
  typeLists_.push_back(std::move(list));
  return typeLists_.back().items;
}

void Engine::RegisterComponent(Component* c) {
  ++startChanges_;
  ++sStructureChanges;
  c->order_ = ++componentOrder_;
  components_.push_back(c);
  const std::type_info* type = &typeid(*c);
  if (lastJoins_ >= typeJoins_.size() || typeJoins_[lastJoins_].type != type) {
    lastJoins_ = 0;
    while (lastJoins_ < typeJoins_.size() && typeJoins_[lastJoins_].type != type) ++lastJoins_;
    if (lastJoins_ == typeJoins_.size()) typeJoins_.push_back(TypeJoins{type, 0, {}});
  }
  TypeJoins& joins = typeJoins_[lastJoins_];
  for (; joins.tried < typeLists_.size(); ++joins.tried)
    if (typeLists_[joins.tried].matches(c)) joins.lists.push_back(joins.tried);
  for (size_t i : joins.lists) typeLists_[i].items.push_back(c);
  unstarted_.push_back(c);
  // Room for every component in the update lists, so a first start in play (a pooled
  // object served) allocates nothing.
  for (std::vector<Component*>* list : {&updaters_, &lateUpdaters_, &firstStarted_})
    if (list->capacity() < components_.size()) list->reserve(components_.capacity());
}

void Engine::AwakeIfReady(Component& c) {
  if (c.destroyed_ || c.awoken_ || !c.gameObject().activeInHierarchy()) return;
  c.awoken_ = true;
  ++startChanges_;
  c.Awake();
  if (!c.destroyed_ && c.isActiveAndEnabled() && !c.lastActive_) {
    c.lastActive_ = true;
    c.OnEnable();
  }
}

void Engine::OnActivationChanged(GameObject& go) {
  if (building()) return;
  if (activationStacks_.size() <= activationDepth_) activationStacks_.resize(activationDepth_ + 1);
  std::vector<Transform*>& stack = activationStacks_[activationDepth_++];
  struct Leave {
    size_t& depth;
    ~Leave() { --depth; }
  } leave{activationDepth_};
  stack.clear();
  stack.push_back(&go.transform());
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    GameObject& g = t->gameObject();
    if (g.destroyed_) continue;
    for (size_t i = 0; i < g.components_.size(); ++i) {
      Component& c = *g.components_[i];
      if (!c.awoken_) {
        AwakeIfReady(c);
        continue;
      }
      NotifyEnabledChanged(c);
    }
    for (auto it = t->children_.rbegin(); it != t->children_.rend(); ++it) stack.push_back(*it);
  }
}

void Engine::NotifyEnabledChanged(Component& c) {
  ++startChanges_;
  ++sStructureChanges;
  if (!c.awoken_ || c.destroyed_) return;
  bool active = c.isActiveAndEnabled();
  if (active == c.lastActive_) return;
  c.lastActive_ = active;
  if (active) c.OnEnable();
  else c.OnDisable();
}

void Engine::EndBuild(const std::vector<GameObject*>& created) {
  if (building_ > 0) --building_;
  if (building_ > 0) return;
  for (GameObject* g : created) {
    if (g->destroyed_) continue;
    for (size_t i = 0; i < g->components_.size(); ++i) AwakeIfReady(*g->components_[i]);
  }
}

GameObject* Engine::Instantiate(const Prefab& prefab, Transform* parent) {
  for (Pool& p : pools_)
    if (p.prefab == &prefab) return Serve(p, parent, nullptr, nullptr);
  return Build(prefab, parent, nullptr, nullptr);
}

GameObject* Engine::Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation,
                                Transform* parent) {
  for (Pool& p : pools_)
    if (p.prefab == &prefab) return Serve(p, parent, &position, &rotation);
  return Build(prefab, parent, &position, &rotation);
}

GameObject* Engine::Build(const Prefab& prefab, Transform* parent, const Vector3* position,
                          const Quaternion* rotation) {
  if (!content_) {
    log.Write(LogLevel::Error, "cannot instantiate prefab " + prefab.name + ": no content");
    return nullptr;
  }
  std::vector<GameObject*> created;
  GameObject* root = BuildAsleep(prefab, parent, created);
  if (!root) return nullptr;
  // The pose is set before Awake, so the new objects wake where they stand.
  if (position) root->transform().SetPosition(*position);
  if (rotation) root->transform().SetRotation(*rotation);
  EndBuild(created);
  return root;
}

GameObject* Engine::BuildAsleep(const Prefab& prefab, Transform* parent, std::vector<GameObject*>& created) {
  std::string err;
  BeginBuild();
  GameObject* root = content_->BuildPrefab(*this, prefab, parent, created, err);
  if (!root) {
    --building_;
    log.Write(LogLevel::Error, err);
    DestroyNow(created);
  }
  return root;
}

GameObject* Engine::FindObject(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (auto& o : objects_) {
    GameObject* g = o.get();
    if (g->destroyed_ || g->name() != first) continue;
    if (slash == std::string_view::npos) {
      if (g->activeInHierarchy()) return g;
      continue;
    }
    if (g->transform().parent()) continue;
    Transform* t = g->transform().Find(path.substr(slash + 1));
    if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
  }
  return nullptr;
}

std::vector<GameObject*> Engine::Roots() const {
  std::vector<GameObject*> r;
  for (auto& o : objects_)
    if (!o->destroyed_ && !o->transform().parent()) r.push_back(o.get());
  return r;
}

// ---------- scenes ----------

int Engine::sceneCount() const { return content_ ? content_->sceneCount() : 0; }

void Engine::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCount()) {
    log.Write(LogLevel::Error, "scene " + std::to_string(buildIndex) + " is not in the build (" +
                                   std::to_string(sceneCount()) + " scenes)");
    return;
  }
  pendingScene_ = buildIndex;
}

bool Engine::LoadSceneNow(int buildIndex, std::string* error) {
  Activate active(this);
  auto fail = [&](const std::string& e) {
    loadError_ = e;
    if (error) *error = e;
    return false;
  };
  if (!content_) return fail("no content to load scene " + std::to_string(buildIndex) + " from");
  if (buildIndex < 0 || buildIndex >= sceneCount())
    return fail("scene " + std::to_string(buildIndex) + " is not in the build");
  SceneFile scene;
  std::string err;
  if (!content_->ParseScene(buildIndex, scene, err)) return fail(err);
  // Build the new scene beside the old one, so a refusal leaves the old one open.
  std::vector<GameObject*> created;
  BeginBuild();
  bool ok = content_->BuildScene(*this, scene, created, err);
  if (!ok) {
    --building_;
    DestroyNow(created);
    return fail(err);
  }
  std::vector<GameObject*> old;
  for (auto& o : objects_) {
    GameObject* g = o.get();
    if (g->destroyed_ || g->transform().parent() || g->dontDestroy_) continue;
    if (std::find(created.begin(), created.end(), g) != created.end()) continue;
    old.push_back(g);
  }
  DestroyNow(old);
  activeScene_ = buildIndex;
  ++sceneLoads_;
  loadError_.clear();
  events.Emit("scene-load", {{"index", buildIndex}});
  // A jingle belongs to the screen it played on, not to the next level.
  audio_->FadeJingles();
  EndBuild(created);
  // Play asks for the main camera every frame; its lookup lists are made here, at load.
  Camera::Main();
  tweens_->PrepareSequences(kSequencesPrepared);
  return true;
}

}  // namespace engine
