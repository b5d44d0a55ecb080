// The page's canvas: its size on the page (CSS pixels) and in drawing pixels.
#pragma once

#include <glm/vec2.hpp>

namespace web {

// The canvas element of web/index.html.
inline constexpr const char* kCanvasSelector = "#canvas";
// Drawing pixels per CSS pixel at most: phones report 3 and more, which costs fill rate
// without a visible gain on a low-poly scene.
inline constexpr double kMaxPixelRatio = 2.0;

glm::vec2 CanvasCssSize();
glm::vec2 CanvasPixelSize();
// False when nothing the canvas's size follows has changed since the last call that
// said true (the first call says true). Asking the page for sizes every frame makes it
// work out its layout: a twentieth of the game's own work in a frame.
bool ScreenMayHaveChanged();
// Sets the drawing size to the laid-out size times the device pixel ratio (capped).
// True when it changed.
bool FitCanvas();

}  // namespace web
