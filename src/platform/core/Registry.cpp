// Lookups in the field registry.
#include "platform/core/Registry.h"

#include <atomic>

namespace engine {

// The first match in registration order wins. The pointer leads into the vector, so adding a field
// can invalidate it.
const FieldDesc* ComponentType::FindField(const std::string& n) const {
  for (const FieldDesc& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const std::function<void(Component&)>* ComponentType::FindMethod(std::string_view n) const {
  for (auto& m : methods)
    if (m.first == n) return &m.second;
  return nullptr;
}

// One counter serves every registry, so stamps do not repeat between them; relaxed order is enough
// because only uniqueness matters.
uint64_t Registry::NextStamp() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

const ComponentType* Registry::Find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

// Matches the exact type, not a base of it.
const ComponentType* Registry::Find(std::type_index id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

}  // namespace engine
