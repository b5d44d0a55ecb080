// Canvas fit: the smaller of the two axis ratios, the rest split evenly as margins.
#include "render/CanvasScale.h"

#include <algorithm>

#include "platform/Widgets.h"

namespace render {

CanvasScale CanvasScale::For(glm::vec2 window) {
  CanvasScale c;
  if (window.x <= 0 || window.y <= 0) return c;
  c.scale = std::min(window.x / engine::kCanvasWidth, window.y / engine::kCanvasHeight);
  c.offset = (window - glm::vec2(engine::kCanvasWidth, engine::kCanvasHeight) * c.scale) * 0.5f;
  return c;
}

}  // namespace render
