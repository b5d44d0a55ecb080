// The field registry: one description per component type of its designer values,
// named operations and load-time checks. The content loader, the validator and
// the tests all read this table.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"

namespace engine {

struct Prefab;

enum class FieldKind {
  Int, Float, Bool, String, Vec2, Vec3, Enum,
  Object, TransformRef, ComponentRef, PrefabRef,
  IntList, FloatList, Vec3List, ObjectList, TransformList, ComponentList, PrefabList,
};

struct FieldDesc {
  std::string name;
  FieldKind kind = FieldKind::Int;
  // Address of the member inside a component of the owning type.
  std::function<void*(Component&)> member;
  // Component references: true when the candidate has the referenced type, and how
  // to store it (a single pointer, or appended to a list).
  std::function<bool(Component&)> accepts;
  std::function<void(void* member, Component* value)> assign;
  std::function<void(void* member)> clear;  // component lists
  std::string refTypeName;  // for messages
  std::vector<std::pair<std::string, int>> enumNames;
};

struct ComponentType {
  std::string name;
  std::type_index id = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldDesc> fields;
  std::vector<std::pair<std::string, std::function<void(Component&)>>> methods;
  // A designer guarantee: returns an empty string when the component is sound, or
  // "field: what is wrong" when the scene must be refused.
  std::vector<std::function<std::string(Component&)>> checks;

  const FieldDesc* FindField(const std::string& n) const;
  const std::function<void(Component&)>* FindMethod(std::string_view n) const;
};

// Whether component `c` is a C. The answer depends only on c's dynamic type, so it is
// worked out once per type (keyed on the address of its type_info, which is never
// compared by name) and looked up after that. Loading runs on one thread.
template <class C>
bool IsA(Component& c) {
  static std::vector<std::pair<const std::type_info*, bool>> known;
  const std::type_info* t = &typeid(c);
  for (const auto& k : known)
    if (k.first == t) return k.second;
  const bool is = dynamic_cast<C*>(&c) != nullptr;
  known.emplace_back(t, is);
  return is;
}

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& t) : t_(t) {}

  TypeBuilder& Field(const char* name, int T::*m) { return Add(name, FieldKind::Int, m); }
  TypeBuilder& Field(const char* name, float T::*m) { return Add(name, FieldKind::Float, m); }
  TypeBuilder& Field(const char* name, bool T::*m) { return Add(name, FieldKind::Bool, m); }
  TypeBuilder& Field(const char* name, std::string T::*m) { return Add(name, FieldKind::String, m); }
  TypeBuilder& Field(const char* name, Vector2 T::*m) { return Add(name, FieldKind::Vec2, m); }
  TypeBuilder& Field(const char* name, Vector3 T::*m) { return Add(name, FieldKind::Vec3, m); }
  TypeBuilder& Field(const char* name, GameObject* T::*m) { return Add(name, FieldKind::Object, m); }
  TypeBuilder& Field(const char* name, Transform* T::*m) { return Add(name, FieldKind::TransformRef, m); }
  TypeBuilder& Field(const char* name, const Prefab* T::*m) { return Add(name, FieldKind::PrefabRef, m); }
  TypeBuilder& Field(const char* name, std::vector<int> T::*m) { return Add(name, FieldKind::IntList, m); }
  TypeBuilder& Field(const char* name, std::vector<float> T::*m) { return Add(name, FieldKind::FloatList, m); }
  TypeBuilder& Field(const char* name, std::vector<Vector3> T::*m) { return Add(name, FieldKind::Vec3List, m); }
  TypeBuilder& Field(const char* name, std::vector<GameObject*> T::*m) { return Add(name, FieldKind::ObjectList, m); }
  TypeBuilder& Field(const char* name, std::vector<Transform*> T::*m) { return Add(name, FieldKind::TransformList, m); }
  TypeBuilder& Field(const char* name, std::vector<const Prefab*> T::*m) { return Add(name, FieldKind::PrefabList, m); }

  // A reference to a component of type C (found on the object at the given path).
  template <class C>
  TypeBuilder& Field(const char* name, C* T::*m) {
    static_assert(std::is_base_of_v<Component, C>, "component reference expected");
    FieldDesc& f = Add(name, FieldKind::ComponentRef, m).t_.fields.back();
    f.accepts = [](Component& c) { return IsA<C>(c); };
    f.assign = [](void* mem, Component* v) { *static_cast<C**>(mem) = dynamic_cast<C*>(v); };
    f.refTypeName = typeid(C).name();
    return *this;
  }
  template <class C>
  TypeBuilder& Field(const char* name, std::vector<C*> T::*m) {
    static_assert(std::is_base_of_v<Component, C>, "component reference expected");
    FieldDesc& f = Add(name, FieldKind::ComponentList, m).t_.fields.back();
    f.accepts = [](Component& c) { return IsA<C>(c); };
    f.assign = [](void* mem, Component* v) {
      static_cast<std::vector<C*>*>(mem)->push_back(dynamic_cast<C*>(v));
    };
    f.clear = [](void* mem) { static_cast<std::vector<C*>*>(mem)->clear(); };
    f.refTypeName = typeid(C).name();
    return *this;
  }
  // An enumeration stored as its integer value; the file may give the name or the number.
  template <class E>
  TypeBuilder& Enum(const char* name, E T::*m, std::vector<std::pair<std::string, int>> names) {
    static_assert(sizeof(E) == sizeof(int), "int-sized enum expected");
    FieldDesc& f = Add(name, FieldKind::Enum, m).t_.fields.back();
    f.enumNames = std::move(names);
    return *this;
  }
  TypeBuilder& Method(const char* name, void (T::*fn)()) {
    t_.methods.emplace_back(name, [fn](Component& c) { (static_cast<T&>(c).*fn)(); });
    return *this;
  }
  // A count no level can use (below 0, or past `most`) is refused: it could only stall
  // the frame or run out of memory. Checked before the type's own checks.
  TypeBuilder& CountLimit(const char* name, int T::*m, int most) {
    t_.checks.push_back([name, m, most](Component& c) -> std::string {
      const int v = static_cast<T&>(c).*m;
      if (v >= 0 && v <= most) return "";
      return std::string(name) + ": " + std::to_string(v) + " is outside 0 to " + std::to_string(most) +
             ", the most a level can use";
    });
    return *this;
  }
  // `check` returns "" when sound, else "field: what is wrong".
  TypeBuilder& Check(std::function<std::string(T&)> check) {
    t_.checks.push_back([check](Component& c) { return check(static_cast<T&>(c)); });
    return *this;
  }

 private:
  template <class M>
  TypeBuilder& Add(const char* name, FieldKind kind, M T::*m) {
    FieldDesc f;
    f.name = name;
    f.kind = kind;
    f.member = [m](Component& c) -> void* { return &(static_cast<T&>(c).*m); };
    t_.fields.push_back(std::move(f));
    return *this;
  }
  ComponentType& t_;
};

class Scene;

// A check over a whole loaded scene (a second Utils, a missing crowd); returns "" or
// the refusal message.
using SceneCheck = std::function<std::string(Engine&, const std::vector<GameObject*>& roots)>;

class Registry {
 public:
  template <class T>
  ComponentType& Register(const std::string& name, const std::function<void(TypeBuilder<T>&)>& describe = {}) {
    auto t = std::make_unique<ComponentType>();
    t->name = name;
    t->id = typeid(T);
    t->create = [] { return std::unique_ptr<Component>(new T()); };
    TypeBuilder<T> b(*t);
    if (describe) describe(b);
    ComponentType& ref = *t;
    byId_[t->id] = t.get();
    byName_[name] = std::move(t);
    stamp_ = NextStamp();
    return ref;
  }
  const ComponentType* Find(const std::string& name) const;
  const ComponentType* Find(std::type_index id) const;
  template <class T>
  const ComponentType* Find() const { return Find(std::type_index(typeid(T))); }
  // Registered name of T ("UI.InGameUI"), or the compiler's name when unregistered.
  template <class T>
  std::string NameOf() const {
    const ComponentType* t = Find<T>();
    return t ? t->name : typeid(T).name();
  }
  void AddSceneCheck(SceneCheck c) { sceneChecks_.push_back(std::move(c)); }
  const std::vector<SceneCheck>& sceneChecks() const { return sceneChecks_; }
  const std::map<std::string, std::unique_ptr<ComponentType>>& types() const { return byName_; }
  // Differs between registries and changes with every type registered, so a value
  // remembered from a build with this registry is known to be stale when it moves.
  uint64_t stamp() const { return stamp_; }

 private:
  static uint64_t NextStamp();
  uint64_t stamp_ = NextStamp();
  std::map<std::string, std::unique_ptr<ComponentType>> byName_;
  std::map<std::type_index, ComponentType*> byId_;
  std::vector<SceneCheck> sceneChecks_;
};

// Engine-side components (colliders, bodies, animator, widgets, ...).
void RegisterPlatformTypes(Registry& r);

}  // namespace engine
