// Scene and prefab files: JSON objects with components and designer values. Every
// refusal names the file and either the line (parse errors) or the object path and
// field, and leaves nothing of the refused scene behind.
#include "platform/content/Content.h"

#include <dirent.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/ObjectPath.h"
#include "platform/core/Registry.h"
#include "platform/files/Files.h"

namespace engine {

using nlohmann::json;

// Kept as the whole parsed tree because Builder reads it again for each instance. Fields queued
// during a build point into `j`, so the tree must stay alive and unchanged until ResolveAll has
// run.
struct ObjectDesc {
  json j;
  std::string file;
};

namespace {

// 16 × 1,048,576 = 16,777,216 bytes. ReadFile's message spells the limit out as "16 MiB", so
// change both together.
constexpr size_t kMaxFileBytes = 16u << 20;
constexpr int kMaxPrefabDepth = 16;
// Deeper JSON would overflow the stack when copied; deeper objects when built.
constexpr size_t kMaxJsonDepth = 200;
// Counted in ancestors: an object with 63 above it is built, one with 64 is refused.
constexpr int kMaxObjectDepth = 64;
// A few kilobytes of prefabs that instance each other can ask for millions of objects.
constexpr size_t kMaxObjectsPerBuild = 20000;

// Whether `root` nests arrays and objects deeper than `limit`, walked without recursion.
bool NestsDeeperThan(const json& root, size_t limit) {
  // The heap-held list takes the place of recursion, so the check can't overflow on the very input
  // it exists to refuse. Depth starts at 1 for the root, and plain values count as a level too:
  // [[1]] reaches 3.
  std::vector<std::pair<const json*, size_t>> open{{&root, 1}};
  while (!open.empty()) {
    auto [j, depth] = open.back();
    open.pop_back();
    if (depth > limit) return true;
    if (j->is_structured())
      for (const json& child : *j) open.push_back({&child, depth + 1});
  }
  return false;
}

// "file:line:col: message" for a parse error at byte `pos`.
std::string ParseErrorAt(const std::string& file, const std::string& text, size_t pos,
                         const std::string& what) {
  int line = 1, col = 1;
  // The second bound covers a position past the end, which then reads as the end of the text.
  for (size_t i = 0; i < pos && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return file + ":" + std::to_string(line) + ":" + std::to_string(col) + ": " + what;
}

// Turns the parser's exceptions into a message and false, so callers never see a throw from a bad
// file.
bool ParseJson(const std::string& file, const std::string& text, json& out, std::string& error) {
  try {
    out = json::parse(text);
    if (NestsDeeperThan(out, kMaxJsonDepth)) {
      // Drops the deep tree here, so no caller can go on to copy it.
      out = nullptr;
      error = file + ": nests lists and objects deeper than " + std::to_string(kMaxJsonDepth) + " levels";
      return false;
    }
    return true;
  } catch (const json::parse_error& e) {
    std::string what = e.what();
    // The library's text opens with its own exception id and position. ParseErrorAt adds a
    // position already, so the message is kept from "syntax error" on, or whole when that phrase
    // is absent.
    size_t p = what.find("syntax error");
    if (p != std::string::npos) what = what.substr(p);
    // `byte` counts from 1 and is 0 when unknown, while ParseErrorAt wants an offset from 0: 5
    // becomes 4. Zero stays zero, since subtracting from it would wrap round to a huge offset.
    size_t byte = e.byte > 0 ? e.byte - 1 : 0;
    error = ParseErrorAt(file, text, byte, what);
    return false;
  } catch (const std::exception& e) {
    // Errors other than parse errors carry no byte position, so the file name is all that can be
    // given. This handler has to come second, or it would take the parse errors as well.
    error = file + ": " + e.what();
    return false;
  }
}

// Cuts at the last dot alone: "prefabs/a.b.json" gives "a.b". A name with no slash or no dot
// passes through that step unchanged.
std::string Stem(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string f = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = f.find_last_of('.');
  return dot == std::string::npos ? f : f.substr(0, dot);
}

// Where a message points: "file: object PATH", the path as it read at one moment of the
// build. Kept as the object and a count of renames so that nothing is spelled out
// unless a message is needed.
struct Place {
  // Points at the caller's string, which has to outlive every message spelled from this place.
  const std::string* file;
  GameObject* object;
  // Doubles as an index into Builder's renames_: entries from here on were made after this moment.
  size_t renames;  // renames the build had made at that moment
};

// A designer value waiting for every object of the build to exist.
struct PendingField {
  Component* component;
  const ComponentType* type;
  const FieldDesc* field;
  // Points into the description's JSON rather than holding a copy; ApplyField checks its type
  // later.
  const json* value;
  GameObject* scope;  // prefab instance root, or null for scene paths
  Place place;        // the object holding the component
};

// The keys an object description may have, in the order Apply reads them.
enum Key { kName, kTag, kActive, kPosition, kRotation, kScale, kComponents, kChildren, kPrefab, kOverrides, kKeyCount };

// Index of `k` among the description keys, kKeyCount when it is not one.
int KeyOf(const std::string& k) {
  // Told apart by length first: every description key is read for every object built.
  auto is = [&](std::string_view name, Key key) { return k == name ? key : kKeyCount; };
  // Length and first letter pick one candidate, and the full comparison decides: "pebble" has six
  // letters, is compared with "prefab" and comes back as kKeyCount. A new key needs an entry in
  // Key, a case here and its handling in Apply.
  switch (k.size()) {
    case 3: return is("tag", kTag);
    case 4: return is("name", kName);
    case 5: return is("scale", kScale);
    case 6: return k[0] == 'a' ? is("active", kActive) : is("prefab", kPrefab);
    case 8: return k[0] == 'p' ? is("position", kPosition) : k[0] == 'r' ? is("rotation", kRotation) : is("children", kChildren);
    case 9: return is("overrides", kOverrides);
    case 10: return is("components", kComponents);
    default: return kKeyCount;
  }
}

// The values of an object description's keys, read in one pass; `unknown` is the first
// key that is none of them (refused once the object exists, as before any value).
struct Keys {
  // Null means the key is absent. A key written with a JSON null still has a pointer here, so
  // "tag": null is refused as a wrong type and not skipped.
  const json* v[kKeyCount] = {};
  const std::string* unknown = nullptr;
};

// An override also carries the "path" that chose its object.
Keys ScanKeys(const json& j, bool isOverride) {
  Keys keys;
  // The library keeps object keys sorted, so the order here is alphabetical and not the file's:
  // with unknown keys "zoo" and "bar", the message names "bar".
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const int key = KeyOf(k);
    if (key < kKeyCount) {
      keys.v[key] = &*it;
    } else if (!(isOverride && k == "path") && !keys.unknown) {
      keys.unknown = &k;
    }
  }
  return keys;
}

// Builds in two passes. Build and Apply call each other to create the objects and set names, tags
// and transforms, while component fields are just queued; ResolveAll then writes the fields, so a
// reference may name an object that comes later in the file. Call ResolveAll once, after the last
// Build. The `created` list is more than output: it feeds the object cap and the lookup of scene
// paths.
class Builder {
 public:
  Builder(const Content& content, Engine& engine, std::vector<GameObject*>& created)
      : content_(content), engine_(engine), created_(created) {
    pending_.reserve(32);
  }

  // Keeps the first message, which is the one nearest the cause, and returns false so that callers
  // can write `return Fail(...)`.
  bool Fail(const std::string& e) {
    if (error_.empty()) error_ = e;
    return false;
  }
  const std::string& error() const { return error_; }

  // Builds one object description under `parent`. `scope` is the root of the prefab
  // instance the description belongs to (null inside a scene file).
  GameObject* Build(const json& j, const std::string& file, Transform* parent, GameObject* scope,
                    int depth, bool prefabRoot = false) {
    // Nothing is renamed before a failure here, so the parent's path is read when needed.
    auto here = [&] { return file + ": object " + (parent ? PathOf(parent->gameObject()) + "/" : std::string()); };
    // The "?" in these early messages stands where the object's name would go, since it has not
    // been read yet.
    if (!j.is_object()) {
      Fail(here() + "?: an object description must be a JSON object");
      return nullptr;
    }
    GameObject* go = nullptr;
    const Keys keys = ScanKeys(j, false);
    if (keys.v[kPrefab]) {
      const json& pn = *keys.v[kPrefab];
      if (!pn.is_string()) {
        Fail(here() + "?: \"prefab\" must be a prefab name");
        return nullptr;
      }
      const std::string& pname = pn.get_ref<const std::string&>();
      const Prefab* p = content_.FindPrefab(pname);
      if (!p) {
        Fail(here() + "?: unknown prefab \"" + pname + "\"");
        return nullptr;
      }
      // `depth` grows by one per step into a prefab and not for children, so this is what ends a
      // prefab that instances itself: it is built at depths 1 to 16, and the next instance is
      // refused.
      if (depth >= kMaxPrefabDepth) {
        Fail(here() + "?: prefab \"" + p->name + "\" nests deeper than " + std::to_string(kMaxPrefabDepth));
        return nullptr;
      }
      // The prefab's own values resolve inside the prefab; this description's
      // overrides resolve where the instance is written.
      go = Build(p->root->j, p->file, parent, nullptr, depth + 1, /*prefabRoot=*/true);
      if (!go) return nullptr;
      // The prefab was applied in full just above, so this description's values land on top of it.
      // When this description is itself the root of a prefab file, its references resolve below
      // the object just built; otherwise they use the scope around it.
      if (!Apply(keys, file, *go, prefabRoot ? go : scope, /*instance=*/true, depth)) return nullptr;
      return go;
    }
    // A missing name, an empty one and one that is not a string all end in the same refusal.
    // Prefab roots without a name were given one by AddPrefabFile.
    const json* nv = keys.v[kName];
    std::string name = nv && nv->is_string() ? nv->get_ref<const std::string&>() : std::string();
    if (name.empty()) {
      Fail(here() + "?: every object needs a \"name\"");
      return nullptr;
    }
    // Counts everything in `created_`, so the total covers all prefabs together: object 20,000 is
    // made and the next one is refused.
    if (created_.size() >= kMaxObjectsPerBuild) {
      Fail(here() + name + ": the build makes more than " + std::to_string(kMaxObjectsPerBuild) + " objects");
      return nullptr;
    }
    // Walks up from the parent itself, so when a prefab is built under an existing object, that
    // object and its ancestors count as well.
    int nest = 0;
    for (Transform* t = parent; t; t = t->parent()) ++nest;
    if (nest >= kMaxObjectDepth) {
      Fail(here() + name + ": objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
      return nullptr;
    }
    go = engine_.CreateObject(std::move(name), parent);
    // Listed before its children are built, which puts parents ahead of children in `created_`. An
    // object whose Apply fails is in the list too.
    created_.push_back(go);
    // Inside a prefab file, references resolve below the prefab's root.
    if (!Apply(keys, file, *go, prefabRoot ? go : scope, false, depth)) return nullptr;
    return go;
  }

  // Applies name, tag, transform, components and children of a description (its keys
  // as ScanKeys read them) to `go`.
  bool Apply(const Keys& keys, const std::string& file, GameObject& go, GameObject* scope, bool instance,
             int depth) {
    // Each field queued below copies this place, so a message spelled much later still shows the
    // path as it reads now.
    Place place{&file, &go, renames_.size()};
    auto here = [&] { return Spell(place); };
    if (keys.unknown) return Fail(here() + ": unknown key \"" + *keys.unknown + "\"");
    const json* const* v = keys.v;
    // A plain object got its name when it was created, so a name is applied here just for
    // instances and overrides, where it is a rename.
    if (instance && v[kName]) {
      if (!v[kName]->is_string()) return Fail(here() + ": \"name\" must be a string");
      // Messages already queued name the object as it was called until now.
      renames_.push_back(Rename{&go, go.name()});
      // The old name has to be recorded before this call, since Spell has nowhere else to get it
      // from.
      go.SetName(v[kName]->get_ref<const std::string&>());
      // Moves this place past its own rename. If "Crate" becomes "Box" as rename 0, fields queued
      // earlier hold 0 and say "Crate", while messages from here on hold 1 and say "Box".
      place.renames = renames_.size();
    }
    if (v[kTag]) {
      if (!v[kTag]->is_string()) return Fail(here() + ": \"tag\" must be a string");
      go.SetTag(v[kTag]->get_ref<const std::string&>());
    }
    if (v[kActive]) {
      if (!v[kActive]->is_boolean()) return Fail(here() + ": \"active\" must be true or false");
      go.SetActive(v[kActive]->get<bool>());
    }
    Vector3 v3;
    if (v[kPosition]) {
      if (!ReadVec3(*v[kPosition], v3)) return Fail(here() + ": \"position\" must be [x, y, z]");
      go.transform().SetLocalPosition(v3);
    }
    if (v[kRotation]) {
      if (!ReadVec3(*v[kRotation], v3)) return Fail(here() + ": \"rotation\" must be [x, y, z] degrees");
      go.transform().SetLocalEulerAngles(v3);
    }
    if (const json* sc = v[kScale]) {
      if (sc->is_number()) {
        float s = sc->get<float>();
        v3 = Vector3(s);
      } else if (!ReadVec3(*sc, v3)) {
        return Fail(here() + ": \"scale\" must be [x, y, z] or a number");
      }
      go.transform().SetLocalScale(v3);
    }
    if (const json* cs = v[kComponents]) {
      if (!cs->is_array()) return Fail(here() + ": \"components\" must be a list");
      for (const json& c : *cs) {
        auto tit = c.is_object() ? c.find("type") : c.end();
        if (!c.is_object() || tit == c.end() || !tit->is_string())
          return Fail(here() + ": each component needs a \"type\"");
        const std::string& tn = tit->get_ref<const std::string&>();
        const ComponentType* type = engine_.registry().Find(tn);
        if (!type) return Fail(here() + ": unknown component \"" + tn + "\"");
        Component* comp = nullptr;
        if (instance)
          for (auto& existing : go.components())
            if (existing->type() == type) {
              comp = existing.get();
              break;
            }
        // An instance changes the first component of the same type and adds one where the prefab
        // has none. A plain object gets a new component per entry, so it can hold two of one type;
        // on an instance, two entries of one type both land on the same component.
        if (!comp) comp = go.AddComponent(*type);
        for (auto it = c.begin(); it != c.end(); ++it) {
          const std::string& fname = it.key();
          if (fname == "type") continue;
          const FieldDesc* f = type->FindField(fname);
          if (!f) return Fail(here() + ": component " + tn + ": unknown field \"" + fname + "\"");
          // Nothing is written yet: the value may name an object that has not been built.
          pending_.push_back({comp, type, f, &*it, scope, place});
        }
      }
    }
    // On an instance these are added to the children the prefab brought along. `depth` is passed
    // on unchanged because it measures prefab nesting.
    if (const json* ch = v[kChildren]) {
      if (!ch->is_array()) return Fail(here() + ": \"children\" must be a list");
      for (const json& c : *ch)
        if (!Build(c, file, &go.transform(), scope, depth)) return false;
    }
    // Comes after the children, so an override can also reach objects this description has just
    // added.
    if (const json* ov = v[kOverrides]) {
      // [{"path": "Label", "components": [...], "active": false, ...}] below an instance.
      if (!instance || !ov->is_array()) return Fail(here() + ": \"overrides\" must be a list on a prefab instance");
      for (const json& o : *ov) {
        auto path = o.is_object() ? o.find("path") : o.end();
        if (!o.is_object() || path == o.end() || !path->is_string())
          return Fail(here() + ": each override needs a \"path\"");
        const std::string& ps = path->get_ref<const std::string&>();
        // Looked up against the tree as the earlier overrides left it: once one of them renames an
        // object, later paths must use the new name.
        Transform* t = go.transform().Find(ps);
        if (!t) return Fail(here() + ": override path \"" + ps + "\" names no object");
        // Applied as an instance, so components are matched by type before any is added.
        // References inside an override use the scope of the description that holds it, not the
        // object it changes.
        if (!Apply(ScanKeys(o, /*isOverride=*/true), file, t->gameObject(), scope, true, depth)) return false;
      }
    }
    return true;
  }

  // Resolves every designer value now that all objects exist.
  bool ResolveAll() {
    // Runs in queue order, which is what lets an instance win over its prefab: with 3 in the
    // prefab and 5 in the instance, the field is written twice and ends as 5. Stops at the first
    // refusal.
    for (PendingField& p : pending_)
      if (!ApplyField(p)) return false;
    return true;
  }

  std::vector<PendingField> pending_;

 private:
  // Append only: Place::renames indexes into this list, so removing or reordering entries would
  // put wrong names into messages.
  struct Rename {
    GameObject* object;
    std::string before;
  };

  // "file: object PATH" with every name on the path as it read at `p`'s moment: a
  // later rename of an object remembers what it was called before.
  std::string Spell(const Place& p) const {
    // The first rename of the object at or after the place's moment holds the name it had then.
    // With A renamed to B and then to C, the entries are "A" and "B": a place at 0 reads A, at 1
    // reads B, and at 2 finds no entry and takes the current name, C.
    auto nameAt = [&](const GameObject& g) -> const std::string& {
      for (size_t i = p.renames; i < renames_.size(); ++i)
        if (renames_[i].object == &g) return renames_[i].before;
      return g.name();
    };
    std::string path = nameAt(*p.object);
    for (const Transform* t = p.object->transform().parent(); t; t = t->parent())
      path = nameAt(t->gameObject()) + "/" + path;
    return *p.file + ": object " + path;
  }

  // An integer inside the 32-bit range (JSON allows any size).
  static bool ReadInt(const json& j, int& out) {
    // A number written as 2.0 is a float to the library and is refused here.
    if (!j.is_number_integer()) return false;
    if (j.is_number_unsigned()) {
      // The library keeps non-negative integers as unsigned, and a large one would turn negative
      // if read as signed. 2147483647 passes, 2147483648 does not.
      if (j.get<unsigned long long>() > static_cast<unsigned long long>(INT32_MAX)) return false;
    } else if (j.get<long long>() > INT32_MAX || j.get<long long>() < INT32_MIN) {
      return false;
    }
    out = j.get<int>();
    return true;
  }

  static bool ReadVec3(const json& j, Vector3& out) {
    // The size has to be checked before any indexing, since reading past the end of a const array
    // is undefined. `out` is written once all three numbers have passed, so a refusal leaves it as
    // it was.
    if (!j.is_array() || j.size() != 3) return false;
    for (int i = 0; i < 3; ++i)
      if (!j[i].is_number()) return false;
    out = Vector3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
    return true;
  }

  // Returns null when nothing matches, which ApplyField turns into a message. With a scope, the
  // search stays below that object, and "" or "." means the object itself.
  GameObject* ResolveObject(const std::string& path, GameObject* scope) const {
    if (scope) {
      if (path.empty() || path == ".") return scope;
      Transform* t = scope->transform().Find(path);
      return t ? &t->gameObject() : nullptr;
    }
    const std::string_view whole(path);
    // Splits off the root's name: "Table/Lamp" looks for a root called "Table" and then for "Lamp"
    // below it. Without a slash, the whole path is the root's name.
    size_t slash = whole.find('/');
    std::string_view first = whole.substr(0, slash);
    for (GameObject* g : created_) {
      // `created_` holds nested objects too, so those with a parent are passed over.
      if (g->transform().parent() || g->name() != first) continue;
      if (slash == std::string_view::npos) return g;
      // Roots may share a name. One that lacks the rest of the path does not end the search; the
      // next root of that name is tried.
      if (Transform* t = g->transform().Find(whole.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
  }

  bool ApplyField(PendingField& p) {
    const FieldDesc& f = *p.field;
    const json& v = *p.value;
    // An untyped address: each cast below relies on `kind` matching the member's real C++ type,
    // and a mismatch would write over memory of another type.
    void* m = f.member(*p.component);
    // Spelled out only for a message.
    auto where = [&] { return Spell(p.place) + ": component " + p.type->name + ": field \"" + f.name + "\""; };
    auto bad = [&](const char* expected) { return Fail(where() + ": expected " + expected); };
    auto object = [&](const json& e, GameObject*& out) {
      // A JSON null is a valid "no object". So the return value tells whether the entry was
      // accepted, and `out` may be null even on true.
      if (e.is_null()) {
        out = nullptr;
        return true;
      }
      if (!e.is_string()) return bad("an object path");
      const std::string& path = e.get_ref<const std::string&>();
      out = ResolveObject(path, p.scope);
      if (!out) return Fail(where() + ": \"" + path + "\" names no object");
      return true;
    };
    auto component = [&](const json& e, Component*& out) {
      GameObject* g = nullptr;
      if (!object(e, g)) return false;
      out = nullptr;
      if (!g) return true;
      // Several components may fit; the first one the field accepts, in the object's own order, is
      // taken.
      for (auto& c : g->components())
        if (f.accepts(*c)) {
          out = c.get();
          return true;
        }
      // Reading `e` as a string is fine at this point: `object` refused every other type, and null
      // has already returned.
      return Fail(where() + ": object \"" + e.get_ref<const std::string&>() + "\" has no component of the field's type");
    };
    auto prefab = [&](const json& e, const Prefab*& out) {
      if (e.is_null()) {
        out = nullptr;
        return true;
      }
      if (!e.is_string()) return bad("a prefab name");
      const std::string& name = e.get_ref<const std::string&>();
      out = content_.FindPrefab(name);
      if (!out) return Fail(where() + ": unknown prefab \"" + name + "\"");
      return true;
    };
    auto vec3 = [&](const json& e, Vector3& out) { return ReadVec3(e, out) ? true : bad("[x, y, z]"); };
    switch (f.kind) {
      case FieldKind::Int:
        // Tested apart from the range so that 1.5 and 3000000000 get different messages.
        if (!v.is_number_integer()) return bad("an integer");
        if (!ReadInt(v, *static_cast<int*>(m))) return bad("an integer in range");
        return true;
      case FieldKind::Float:
        if (!v.is_number()) return bad("a number");
        *static_cast<float*>(m) = v.get<float>();
        return true;
      case FieldKind::Bool:
        if (!v.is_boolean()) return bad("true or false");
        *static_cast<bool*>(m) = v.get<bool>();
        return true;
      case FieldKind::String:
        if (!v.is_string()) return bad("a string");
        *static_cast<std::string*>(m) = v.get_ref<const std::string&>();
        return true;
      case FieldKind::Vec2: {
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return bad("[x, y]");
        *static_cast<Vector2*>(m) = Vector2(v[0].get<float>(), v[1].get<float>());
        return true;
      }
      case FieldKind::Vec3:
        return vec3(v, *static_cast<Vector3*>(m));
      // Stored through an int pointer, so the member has to be as wide as an int. Names must match
      // exactly, including case.
      case FieldKind::Enum: {
        // A number has to be one of the listed values, not just any integer: with values 0 and 5,
        // a 5 is stored and a 3 is refused.
        if (v.is_number_integer()) {
          int n = 0;
          if (!ReadInt(v, n)) return bad("one of the enumeration's values");
          for (auto& e : f.enumNames)
            if (e.second == n) {
              *static_cast<int*>(m) = n;
              return true;
            }
          return bad("one of the enumeration's values");
        }
        if (!v.is_string()) return bad("an enumeration name");
        const std::string& name = v.get_ref<const std::string&>();
        for (auto& e : f.enumNames)
          if (e.first == name) {
            *static_cast<int*>(m) = e.second;
            return true;
          }
        return Fail(where() + ": \"" + name + "\" is not one of its names");
      }
      case FieldKind::Object:
        return object(v, *static_cast<GameObject**>(m));
      case FieldKind::TransformRef: {
        GameObject* g = nullptr;
        if (!object(v, g)) return false;
        *static_cast<Transform**>(m) = g ? &g->transform() : nullptr;
        return true;
      }
      case FieldKind::ComponentRef: {
        Component* c = nullptr;
        if (!component(v, c)) return false;
        // The member's exact component type is unknown here, so the field's own function does the
        // storing.
        f.assign(m, c);
        return true;
      }
      case FieldKind::PrefabRef:
        return prefab(v, *static_cast<const Prefab**>(m));
      default:
        break;
    }
    // The kinds that take a single value have returned by now; what remains shares this one list
    // test.
    if (!v.is_array()) return bad("a list");
    switch (f.kind) {
      case FieldKind::IntList: {
        auto& out = *static_cast<std::vector<int>*>(m);
        // A list replaces what was there and does not extend it: [1, 2] in a prefab and [7] in its
        // instance end as [7]. The other list kinds do the same.
        out.clear();
        for (auto& e : v) {
          int n = 0;
          if (!ReadInt(e, n)) return bad("a list of integers in range");
          out.push_back(n);
        }
        return true;
      }
      case FieldKind::FloatList: {
        auto& out = *static_cast<std::vector<float>*>(m);
        out.clear();
        for (auto& e : v) {
          if (!e.is_number()) return bad("a list of numbers");
          out.push_back(e.get<float>());
        }
        return true;
      }
      case FieldKind::Vec3List: {
        auto& out = *static_cast<std::vector<Vector3>*>(m);
        out.clear();
        for (auto& e : v) {
          Vector3 x;
          if (!vec3(e, x)) return false;
          out.push_back(x);
        }
        return true;
      }
      case FieldKind::ObjectList: {
        auto& out = *static_cast<std::vector<GameObject*>*>(m);
        out.clear();
        for (auto& e : v) {
          GameObject* g = nullptr;
          if (!object(e, g)) return false;
          // Null entries are kept, so positions match the file: [null, "A"] gives two elements.
          out.push_back(g);
        }
        return true;
      }
      case FieldKind::TransformList: {
        auto& out = *static_cast<std::vector<Transform*>*>(m);
        out.clear();
        for (auto& e : v) {
          GameObject* g = nullptr;
          if (!object(e, g)) return false;
          out.push_back(g ? &g->transform() : nullptr);
        }
        return true;
      }
      case FieldKind::ComponentList: {
        // Called even for an empty list, so [] empties the field. After it, `assign` runs once per
        // entry and has to append for this kind.
        f.clear(m);
        for (auto& e : v) {
          Component* c = nullptr;
          if (!component(e, c)) return false;
          f.assign(m, c);
        }
        return true;
      }
      case FieldKind::PrefabList: {
        auto& out = *static_cast<std::vector<const Prefab*>*>(m);
        out.clear();
        for (auto& e : v) {
          const Prefab* pf = nullptr;
          if (!prefab(e, pf)) return false;
          out.push_back(pf);
        }
        return true;
      }
      default:
        return bad("a value of a known kind");
    }
  }

  const Content& content_;
  Engine& engine_;
  std::vector<GameObject*>& created_;
  std::string error_;
  std::vector<Rename> renames_;
};

// Runs the designer checks of every component built, then the scene-wide checks.
bool RunChecks(Engine& engine, const std::vector<GameObject*>& created, const std::string& file,
               bool sceneChecks, std::string& error) {
  for (GameObject* g : created)
    for (auto& c : g->components()) {
      const ComponentType* t = c->type();
      // The checks hang on the component's type, so a component without one has none to run.
      if (!t) continue;
      for (auto& check : t->checks) {
        // An empty string means the check passed; any other text is the reason for refusal. Checks
        // run after ResolveAll, so they see the final field values.
        std::string why = check(*c);
        if (!why.empty()) {
          error = file + ": object " + PathOf(*g) + ": component " + t->name + ": " + why;
          return false;
        }
      }
    }
  // A prefab build ends here, since these checks are handed the roots of a scene.
  if (!sceneChecks) return true;
  std::vector<GameObject*> roots;
  for (GameObject* g : created)
    if (!g->transform().parent()) roots.push_back(g);
  for (auto& check : engine.registry().sceneChecks()) {
    std::string why = check(engine, roots);
    if (!why.empty()) {
      error = file + ": " + why;
      return false;
    }
  }
  return true;
}

}  // namespace

// ---------- Content ----------

bool Content::ReadFile(const std::string& file, std::string& text, std::string& error) const {
  // Text registered with AddSceneText wins over a file of the same name on disk. Open reads
  // through here too, so "build.json" and prefab files can be supplied that way.
  auto it = inline_.find(file);
  if (it != inline_.end()) {
    text = it->second;
    return true;
  }
  // With no folder set, the name is used as it stands, relative to the working directory.
  const std::string path = dir_.empty() ? file : dir_ + "/" + file;
  // Regular files only, never waiting on a FIFO, under the cap.
  files::ReadResult r = files::ReadRegular(path, kMaxFileBytes);
  if (r.status == files::ReadStatus::TooLarge) {
    error = file + ": file is larger than 16 MiB";
    return false;
  }
  if (r.status != files::ReadStatus::Read) {
    error = file + ": cannot read the file";
    return false;
  }
  text = std::move(r.text);
  return true;
}

// Starts afresh except for texts added through AddSceneText, which stay. `dir_` must be set first
// because ReadFile builds its paths from it.
bool Content::Open(const std::string& dir, std::string& error) {
  dir_ = dir;
  build_.clear();
  prefabs_.clear();
  remembered_.clear();
  std::string text;
  if (!ReadFile("build.json", text, error)) {
    error = dir + "/build.json: cannot read the build list";
    return false;
  }
  json j;
  if (!ParseJson("build.json", text, j, error)) return false;
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array() || j["scenes"].empty()) {
    error = "build.json: needs \"scenes\": a non-empty list of scene files";
    return false;
  }
  for (auto& s : j["scenes"]) {
    if (!s.is_string()) {
      error = "build.json: every scene entry must be a file name";
      return false;
    }
    std::string f = s.get<std::string>();
    // A plain substring test, so it refuses "../a.json" and also a harmless "a..b.json".
    if (f.find("..") != std::string::npos || (!f.empty() && f[0] == '/')) {
      error = "build.json: scene file \"" + f + "\" must be a path inside the content folder";
      return false;
    }
    build_.push_back(f);
  }
  // Prefabs: every prefabs/*.json, named after the file.
  std::string pdir = dir + "/prefabs";
  std::vector<std::string> files;
  // A missing prefabs folder is no error: the content then has no prefabs from disk.
  if (DIR* d = ::opendir(pdir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      // Longer than five characters, because ".json" alone would leave the prefab without a name.
      if (n.size() > 5 && n.substr(n.size() - 5) == ".json") files.push_back(n);
    }
    ::closedir(d);
  }
  // readdir gives no fixed order; sorting makes the first bad file reported the same on every
  // machine.
  std::sort(files.begin(), files.end());
  for (auto& n : files) {
    std::string file = "prefabs/" + n;
    if (!ReadFile(file, text, error)) return false;
    // A prefab may mention one that loads after it, since such names are looked up when an
    // instance is built.
    if (!AddPrefabFile(Stem(n), file, text, error)) return false;
  }
  return true;
}

// No file is involved, so "prefab NAME" stands in for the file name in messages.
bool Content::AddPrefabText(const std::string& name, const std::string& text, std::string& error) {
  return AddPrefabFile(name, "prefab " + name, text, error);
}

bool Content::AddPrefabFile(const std::string& name, const std::string& file, const std::string& text,
                            std::string& error) {
  json j;
  if (!ParseJson(file, text, j, error)) return false;
  if (!j.is_object()) {
    error = file + ": a prefab must be one object description";
    return false;
  }
  // Build refuses a nameless object. It also matters when the root is itself an instance: big.json
  // holding just {"prefab": "crate"} gains the name "big", which Apply then uses to rename the
  // crate.
  if (!j.contains("name")) j["name"] = name;
  auto p = std::make_unique<Prefab>();
  p->name = name;
  p->file = file;
  p->root = std::make_shared<ObjectDesc>(ObjectDesc{std::move(j), file});
  // Replacing a prefab destroys the old one, so pointers FindPrefab returned for it must not be
  // used after this.
  prefabs_[name] = std::move(p);
  // Any template may instance this one, so nothing remembered of any still holds.
  remembered_.clear();
  return true;
}

int Content::Remember(const Prefab& prefab, const Registry& registry, const std::string& what,
                      const std::function<int()>& compute) const {
  // The registry's stamp is part of the key, so an answer computed for an earlier stamp is not
  // found again once the stamp differs.
  auto key = std::make_tuple(&prefab, registry.stamp(), what);
  auto it = remembered_.find(key);
  if (it != remembered_.end()) return it->second;
  // No iterator into the map is used after this call, so `compute` may itself call Remember.
  const int v = compute();
  remembered_.emplace(std::move(key), v);
  return v;
}

// Null when there is no such prefab. The prefab stays owned by this Content, so callers must not
// delete it.
const Prefab* Content::FindPrefab(const std::string& name) const {
  auto it = prefabs_.find(name);
  return it == prefabs_.end() ? nullptr : it->second.get();
}

bool Content::ParseScene(int buildIndex, SceneFile& out, std::string& error) const {
  if (buildIndex < 0 || buildIndex >= sceneCount()) {
    error = "scene " + std::to_string(buildIndex) + " is not in the build";
    return false;
  }
  const std::string& file = build_[buildIndex];
  std::string text;
  if (!ReadFile(file, text, error)) return false;
  json j;
  if (!ParseJson(file, text, j, error)) return false;
  if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
    error = file + ": a scene needs \"objects\": a list of object descriptions";
    return false;
  }
  // Reached once every test has passed, so a refused scene leaves `out` untouched.
  out.file = file;
  out.objects.clear();
  // Moves each tree out of the local `j` to avoid a deep copy. Entries that are not objects get
  // through here and are refused by Build.
  for (auto& o : j["objects"]) out.objects.push_back(std::make_shared<ObjectDesc>(ObjectDesc{std::move(o), file}));
  return true;
}

// One Builder serves the whole scene, and fields are resolved after the last object is built, so
// the first object can refer to the last. Scene objects start with no parent and no scope, which
// makes their paths begin at a root's name.
bool Content::BuildScene(Engine& engine, const SceneFile& scene, std::vector<GameObject*>& created,
                         std::string& error) const {
  Builder b(*this, engine, created);
  for (auto& o : scene.objects)
    if (!b.Build(o->j, scene.file, nullptr, nullptr, 0)) {
      error = b.error();
      return false;
    }
  if (!b.ResolveAll()) {
    error = b.error();
    return false;
  }
  return RunChecks(engine, created, scene.file, true, error);
}

GameObject* Content::BuildPrefab(Engine& engine, const Prefab& prefab, Transform* parent,
                                 std::vector<GameObject*>& created, std::string& error) const {
  // The object cap and the checks cover all of `created`, including entries the caller had in it
  // beforehand.
  Builder b(*this, engine, created);
  GameObject* root = b.Build(prefab.root->j, prefab.file, parent, nullptr, 0, /*prefabRoot=*/true);
  if (!root || !b.ResolveAll()) {
    error = b.error();
    return nullptr;
  }
  if (!RunChecks(engine, created, prefab.file, false, error)) return nullptr;
  return root;
}

std::vector<std::string> Content::ValidateAll(const Registry& registry) const {
  std::vector<std::string> problems;
  for (int i = 0; i < sceneCount(); ++i) {
    // A new engine and a new `created` for each pass, so no scene can find objects left by the one
    // before.
    Engine scratch(registry);
    scratch.SetContent(const_cast<Content*>(this));
    SceneFile scene;
    std::string err;
    std::vector<GameObject*> created;
    scratch.BeginBuild();
    // BuildScene is skipped when parsing fails. Either way the scene adds its first refusal, and
    // the loop goes on to the next scene.
    if (!ParseScene(i, scene, err) || !BuildScene(scratch, scene, created, err)) problems.push_back(err);
  }
  return problems;
}

}  // namespace engine
