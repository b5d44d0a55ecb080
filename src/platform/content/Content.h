// Scene and prefab files: the build list, parsing, and building objects from them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace engine {

class Engine;
class GameObject;
class Transform;

// A parsed object description (a prefab, or one object of a scene). Opaque outside
// the loader; held so prefabs can be instantiated many times.
struct ObjectDesc;

struct Prefab {
  std::string name;
  std::string file;
  std::shared_ptr<ObjectDesc> root;
};

struct SceneFile {
  std::string file;
  std::vector<std::shared_ptr<ObjectDesc>> objects;
};

class Content {
 public:
  // Reads content/build.json and every prefab under content/prefabs/. Scene files
  // are parsed when loaded. False with `error` set on the first bad file.
  bool Open(const std::string& dir, std::string& error);
  // Registers a prefab or scene built from text (tests and fixtures).
  bool AddPrefabText(const std::string& name, const std::string& text, std::string& error);
  void SetBuildList(std::vector<std::string> sceneFiles) { build_ = std::move(sceneFiles); }
  void AddSceneText(const std::string& file, const std::string& text) { inline_[file] = text; }

  int sceneCount() const { return static_cast<int>(build_.size()); }
  const std::vector<std::string>& buildList() const { return build_; }
  const Prefab* FindPrefab(const std::string& name) const;
  const std::string& dir() const { return dir_; }

  // Parses the scene at `buildIndex`. False with "file:line: message" on error.
  bool ParseScene(int buildIndex, SceneFile& out, std::string& error) const;
  // Builds a parsed scene into the engine: every object and component, designer
  // values, references; then the designer checks. On a refusal nothing remains of it.
  // Awake is not called here; `created` receives the objects in file order.
  bool BuildScene(Engine& engine, const SceneFile& scene, std::vector<GameObject*>& created,
                  std::string& error) const;
  // Builds one prefab instance under `parent`; objects go to `created` in file order.
  GameObject* BuildPrefab(Engine& engine, const Prefab& prefab, Transform* parent,
                          std::vector<GameObject*>& created, std::string& error) const;

  // A number that depends only on `prefab` and the registry it is built with (how many
  // skins a template declares, say): `compute` runs on the first ask for `what` and the
  // answer is kept until a template is added or replaced or the registry changes.
  int Remember(const Prefab& prefab, const class Registry& registry, const std::string& what,
               const std::function<int()>& compute) const;

  // Reads, parses and checks every scene of the build, each in a scratch engine.
  // Returns one message per refused scene.
  std::vector<std::string> ValidateAll(const class Registry& registry) const;

 private:
  bool ReadFile(const std::string& file, std::string& text, std::string& error) const;
  bool AddPrefabFile(const std::string& name, const std::string& file, const std::string& text,
                     std::string& error);
  std::string dir_;
  std::vector<std::string> build_;
  std::map<std::string, std::string> inline_;
  std::map<std::string, std::unique_ptr<Prefab>> prefabs_;
  mutable std::map<std::tuple<const Prefab*, uint64_t, std::string>, int> remembered_;
};

}  // namespace engine
