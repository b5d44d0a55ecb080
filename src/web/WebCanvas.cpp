// Canvas sizes through emscripten's html5 API.
#include "web/WebCanvas.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace web {

glm::vec2 CanvasCssSize() {
  double w = 0, h = 0;
  emscripten_get_element_css_size(kCanvasSelector, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

glm::vec2 CanvasPixelSize() {
  int w = 0, h = 0;
  emscripten_get_canvas_element_size(kCanvasSelector, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

bool FitCanvas() {
  glm::vec2 css = CanvasCssSize();
  // A ratio below 1, as on a zoomed-out page, counts as 1.
  double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, kMaxPixelRatio);
  // A CSS width of 390.4 at ratio 2 rounds to 781 pixels; a canvas with no layout size still gets
  // 1.
  int w = std::max(1, static_cast<int>(std::lround(css.x * ratio)));
  int h = std::max(1, static_cast<int>(std::lround(css.y * ratio)));
  glm::vec2 now = CanvasPixelSize();
  // Setting a canvas's size clears it even when the numbers are the same, so an unchanged size
  // stops here.
  if (static_cast<int>(now.x) == w && static_cast<int>(now.y) == h) return false;
  emscripten_set_canvas_element_size(kCanvasSelector, w, h);
  return true;
}

}  // namespace web
