// Object pools: instances of a template built at load and served by Instantiate, so a
// burst of objects in the middle of a level builds nothing.
#include <algorithm>

#include "platform/content/Content.h"
#include "platform/core/Engine.h"

namespace engine {

void Engine::FillPool(const Prefab& prefab, int count) {
  auto it = std::find_if(pools_.begin(), pools_.end(), [&](const Pool& p) { return p.prefab == &prefab; });
  if (it == pools_.end()) {
    pools_.push_back(Pool{&prefab, {}});
    it = pools_.end() - 1;
  }
  if (!content_) return;
  for (int i = 0; i < count; ++i) {
    std::vector<GameObject*> created;
    GameObject* root = BuildAsleep(prefab, nullptr, created);
    if (!root) return;
    PoolEntry entry{root, {}, true};
    // The template's pose and activity of every object, root first, to serve it as new.
    std::vector<Transform*> walk{&root->transform()};
    while (!walk.empty()) {
      Transform* t = walk.back();
      walk.pop_back();
      entry.poses.push_back(PooledPose{t, t->parent(), t->localPosition(), t->localRotation(), t->localScale(),
                                       t->gameObject().activeSelf()});
      for (auto c = t->children_.rbegin(); c != t->children_.rend(); ++c) walk.push_back(*c);
    }
    // Serving switches the whole instance on in one walk: the outermost walk's stack
    // gets room for all its objects now, not on the first serve in play.
    if (activationStacks_.empty()) activationStacks_.resize(1);
    if (activationStacks_[0].capacity() < entry.poses.size()) activationStacks_[0].reserve(entry.poses.size());
    // Parked switched off: nothing wakes until it is served.
    root->SetActive(false);
    EndBuild(created);
    it->entries.push_back(std::move(entry));
  }
}

GameObject* Engine::Serve(Pool& pool, Transform* parent, const Vector3* position, const Quaternion* rotation) {
  auto it = std::find_if(pool.entries.begin(), pool.entries.end(), [](const PoolEntry& e) { return e.free; });
  if (it == pool.entries.end()) return Build(*pool.prefab, parent, position, rotation);
  it->free = false;
  GameObject* root = it->root;
  root->SetActive(false);
  // Back in the template's pose and activity while switched off, so no hook runs yet.
  for (size_t i = 0; i < it->poses.size(); ++i) {
    const PooledPose& p = it->poses[i];
    Transform* t = p.transform;
    Transform* want = i == 0 ? parent : p.parent;
    if (t->parent() != want) t->SetParent(want, false);
    t->SetLocalPosition(p.position);
    t->SetLocalRotation(p.rotation);
    t->SetLocalScale(p.scale);
    if (i > 0) t->gameObject().SetActive(p.active);
    // Served again: each component starts again before its next Update.
    for (auto& c : t->gameObject().components_)
      if (c->started_) {
        c->started_ = false;
        unstarted_.push_back(c.get());
        ++startChanges_;
      }
  }
  if (position) root->transform().SetPosition(*position);
  if (rotation) root->transform().SetRotation(*rotation);
  root->SetActive(it->poses[0].active);
  return root;
}

void Engine::ReturnToPool(GameObject* go) {
  if (!go || go->destroyed_) return;
  go->SetActive(false);
  for (Pool& p : pools_)
    for (PoolEntry& e : p.entries)
      if (e.root == go) e.free = true;
}

int Engine::PooledFree(const Prefab& prefab) const {
  int n = 0;
  for (const Pool& p : pools_)
    if (p.prefab == &prefab)
      n += static_cast<int>(std::count_if(p.entries.begin(), p.entries.end(), [](const PoolEntry& e) { return e.free; }));
  return n;
}

void Engine::ForgetDestroyedPooled() {
  // Before the dying are freed: an instance with any object gone leaves its pool.
  auto gone = [](const PoolEntry& e) {
    return std::any_of(e.poses.begin(), e.poses.end(),
                       [](const PooledPose& p) { return p.transform->gameObject().destroyed_; });
  };
  for (Pool& p : pools_) p.entries.erase(std::remove_if(p.entries.begin(), p.entries.end(), gone), p.entries.end());
}

}  // namespace engine
