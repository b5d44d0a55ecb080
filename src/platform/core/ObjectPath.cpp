/*
 * Builds an object's path by climbing its parent transforms and putting each name in front.
 */
#include "platform/core/ObjectPath.h"

#include "platform/core/GameObject.h"

namespace engine {

std::string PathOf(const GameObject& go) {
  std::string path = go.name();
  for (const Transform* t = go.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
  return path;
}

}  // namespace engine
