// How the 1080 x 1920 reference canvas sits in a window: one uniform scale that fits
// it whole, centred, so the interface keeps its proportions at any window shape.
#pragma once

#include <glm/vec2.hpp>

namespace render {

struct CanvasScale {
  float scale = 1;          // window pixels per canvas pixel
  glm::vec2 offset{0, 0};   // window pixel of the canvas's bottom-left corner

  static CanvasScale For(glm::vec2 windowPixels);
  glm::vec2 ToWindow(glm::vec2 canvas) const { return offset + canvas * scale; }
  glm::vec2 ToCanvas(glm::vec2 window) const { return (window - offset) / scale; }
};

}  // namespace render
