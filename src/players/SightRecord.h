// The bot's reading of a plan laid out value by value.
#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine

namespace app {

// Every value a plan was read from, with what it was read off: for the tests to derive
// them again from the scene's local values.
struct SightRecord {
  struct Bound {
    const engine::Collider* collider;
    engine::Vector3 min, max;
  };
  struct Point {
    const engine::Transform* transform;
    engine::Vector3 position;
  };
  std::vector<Bound> bounds;
  std::vector<Point> points;
};

}  // namespace app
