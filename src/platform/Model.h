// What the renderer draws for an object: a procedural mesh by name, coloured.
#pragma once

#include <string>

#include "platform/GameObject.h"

namespace engine {

class Model : public Component {
 public:
  std::string mesh = "box";  // "road", "child", "santa", "gift", "shelf", "bomb", ...
  Vector3 color{1, 1, 1};
  int variant = 0;           // skin or design index
  bool castShadow = true;
};

}  // namespace engine
