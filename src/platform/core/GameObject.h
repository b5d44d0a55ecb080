// Scene objects, their transforms and the component base class.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

class Engine;
class GameObject;
class Collider;
class Rigidbody;
struct ComponentType;
struct BodyOwnerAccess;

// Local pose of an object; world values are derived through the parent chain.
class Transform {
 public:
  explicit Transform(GameObject& owner) : go_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *go_; }

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    Touch();
  }
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q) {
    localRotation_ = q;
    Touch();
  }
  Vector3 localEulerAngles() const;
  void SetLocalEulerAngles(Vector3 degrees);
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) {
    localScale_ = s;
    Touch();
  }

  Vector3 position() const;
  void SetPosition(Vector3 world);
  Quaternion rotation() const;
  void SetRotation(Quaternion world);
  Vector3 eulerAngles() const;
  void SetEulerAngles(Vector3 degrees);
  // World scale as the product of the local scales (exact without skew).
  Vector3 lossyScale() const;

  // translate * rotate * scale of the local values (kept while they stay).
  Matrix4 LocalMatrix() const { return CachedLocalMatrix(); }
  Matrix4 LocalToWorld() const;
  Matrix4 WorldToLocal() const;
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformDirection(Vector3 local) const;  // rotation only
  Vector3 InverseTransformDirection(Vector3 world) const;
  Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
  Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
  Vector3 up() const { return rotation() * Vector3(0, 1, 0); }

  // Turns +z toward the world point with +y kept up.
  void LookAt(Vector3 worldPoint);

  Transform* parent() const { return parent_; }
  // keepWorld keeps the world pose; otherwise the local values stay as they are.
  void SetParent(Transform* parent, bool keepWorld = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  // Room for n children in all, so taking them during play does not grow the list.
  void ReserveChildren(size_t n) { children_.reserve(n); }
  Transform* GetChild(int index) const;
  int GetSiblingIndex() const;
  // Direct child by name, or a slash-separated path below this transform.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;

  // Pose generations: every change of a local value or of the parent stamps the
  // transform with a fresh number from one process-wide counter. A world value
  // derived when the counter read G is still exact while no transform of its chain
  // carries a stamp above G.
  static uint64_t poseGeneration() { return sPoseGeneration; }
  // True when neither this transform nor an ancestor changed after generation g.
  bool ChainUnchangedSince(uint64_t g) const {
    for (const Transform* t = this; t; t = t->parent_)
      if (t->poseStamp_ > g) return false;
    return true;
  }

 private:
  friend class GameObject;
  friend class Engine;
  void Touch() { poseStamp_ = ++sPoseGeneration; }
  static inline uint64_t sPoseGeneration = 0;
  GameObject* go_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1, 1, 1};
  uint64_t poseStamp_ = ++sPoseGeneration;
  Matrix4 ComputeLocalMatrix() const;
  const Matrix4& CachedLocalMatrix() const;
  // LocalMatrix for the pose stamped localCacheStamp_ (0: never derived).
  mutable Matrix4 localCache_{1.0f};
  mutable uint64_t localCacheStamp_ = 0;
  // LocalToWorld as last derived, valid while the chain is unchanged since its stamp
  // (0: never derived; every pose stamp is above it).
  mutable Matrix4 worldCache_{1.0f};
  mutable uint64_t worldCacheStamp_ = 0;
  // The leaf-first product of the lowest partialLevels_ levels of the chain (this one
  // first), taken from the last derivation: none of those levels changed up to
  // worldCacheStamp_, so while they stay so the product goes on from there.
  mutable Matrix4 partialCache_{1.0f};
  mutable int partialLevels_ = 0;
};

// Base of every behaviour attached to an object. The engine calls the hooks;
// the constructor sets designer defaults, which a scene file may override.
class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *go_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool e);
  bool isActiveAndEnabled() const;

  // Calls the operation registered under `method` for this component's type after
  // `seconds` of game time. Unknown names log an error and do nothing.
  void Invoke(std::string_view method, float seconds);
  void CancelInvoke(std::string_view method);
  bool IsInvoking(std::string_view method) const;

  const ComponentType* type() const { return type_; }

  virtual void Awake() {}
  virtual void Start() {}
  // The base versions only note that the type has no per-frame work, so the frame
  // loop stops visiting it; an override never calls them.
  virtual void Update() { hasUpdate_ = false; }
  virtual void LateUpdate() { hasLateUpdate_ = false; }
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  // Called once before the component is freed (scene unload or Destroy).
  virtual void OnDestroy() {}
  // Called when the component becomes disabled or its object inactive.
  virtual void OnDisable() {}
  virtual void OnEnable() {}

 private:
  friend class Engine;
  friend class GameObject;
  GameObject* go_ = nullptr;
  const ComponentType* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool lastActive_ = false;  // for OnEnable/OnDisable edges
  bool hasUpdate_ = true;
  bool hasLateUpdate_ = true;
  bool everStarted_ = false;  // has joined the engine's update lists
  uint64_t order_ = 0;        // creation order within the engine
};

class GameObject {
 public:
  GameObject(Engine& engine, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  Engine& engine() const { return *engine_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const {
    if (activeGeneration_ == sActivationGeneration) return activeCached_;
    return DeriveActiveInHierarchy();
  }
  void SetActive(bool active);

  bool isDestroyed() const { return destroyed_; }
  bool survivesSceneLoad() const { return dontDestroy_; }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;

  // Creates the component, registers it with the engine and, if the object is live
  // (not being loaded), calls Awake at once when the object is active.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c), nullptr);
    return raw;
  }
  Component* AddComponent(const ComponentType& type);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Engine;
  friend class Transform;
  void Attach(std::unique_ptr<Component> c, const ComponentType* type);
  bool DeriveActiveInHierarchy() const;
  Engine* engine_;
  std::string name_;
  std::string tag_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  bool active_ = true;
  // activeInHierarchy as last derived, valid while the activation generation (bumped
  // by every SetActive and SetParent that changes something) is the one it was read at.
  mutable bool activeCached_ = false;
  mutable uint64_t activeGeneration_ = 0;
  static inline uint64_t sActivationGeneration = 1;
  bool destroyed_ = false;
  bool dontDestroy_ = false;
  bool loading_ = false;  // set while a scene or prefab is being built
  // The first body attached on this object (kept by the physics world, which asks it
  // for the contact rules): a field, so attaching a body allocates nothing.
  friend struct BodyOwnerAccess;
  Rigidbody* bodyOwner_ = nullptr;
};

inline Transform& Component::transform() const { return go_->transform(); }

inline bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && go_ && go_->activeInHierarchy();
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (T* c = t->gameObject().GetComponent<T>()) return c;
  return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (T* c = GetComponent<T>()) return c;
  for (Transform* ch : transform_.children_)
    if (T* c = ch->gameObject().GetComponentInChildren<T>(includeInactive)) return c;
  return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  for (Transform* ch : transform_.children_)
    ch->gameObject().GetComponentsInChildren<T>(out, includeInactive);
}

}  // namespace engine
