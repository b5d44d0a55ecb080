// What the renderer draws for an object: a procedural mesh by name, coloured.
#pragma once

#include <string>

#include "platform/core/GameObject.h"

namespace engine {

class Model : public Component {
 public:
  std::string mesh = "box";  // "road", "child", "santa", "gift", "shelf", "bomb", ...
  Vector3 color{1, 1, 1};
  int variant = 0;           // skin or design index
  bool castShadow = true;
  // Drawn this far from the object, in its local units: a purely visual nudge that
  // moves no transform, collider or contact.
  Vector3 offset{0, 0, 0};
};

}  // namespace engine
