// Named delayed invocation of a component's registered operations, in game time.
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/tween/TweenEngine.h"

namespace engine {

namespace {
// The operation registered under `name` for the component's type, or null after
// logging why. Components added in code without a type are looked up by their class.
const TweenEngine::Method* FindOperation(const Component& c, std::string_view name, const char* what) {
  Engine& eng = c.gameObject().engine();
  const ComponentType* type = c.type();
  if (!type) type = eng.registry().Find(std::type_index(typeid(c)));
  if (!type) {
    eng.log.Write(LogLevel::Error, std::string(what) + "(\"" + std::string(name) + "\"): " +
                                       typeid(c).name() + " on " + c.gameObject().name() +
                                       " has no registered type");
    return nullptr;
  }
  const TweenEngine::Method* m = type->FindMethod(name);
  if (!m)
    eng.log.Write(LogLevel::Error, std::string(what) + ": " + type->name + " has no operation \"" +
                                       std::string(name) + "\"");
  return m;
}
}  // namespace

void Component::Invoke(std::string_view method, float seconds) {
  if (!go_) return;
  if (const auto* m = FindOperation(*this, method, "Invoke")) go_->engine().tweens().Invoke(*this, m, seconds);
}

void Component::CancelInvoke(std::string_view method) {
  if (!go_) return;
  if (const auto* m = FindOperation(*this, method, "CancelInvoke")) go_->engine().tweens().CancelInvoke(*this, m);
}

bool Component::IsInvoking(std::string_view method) const {
  if (!go_) return false;
  const auto* m = FindOperation(*this, method, "IsInvoking");
  return m && go_->engine().tweens().IsInvoking(*this, m);
}

}  // namespace engine
