// Canvas sizes through emscripten's html5 API.
#include "web/WebCanvas.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

// How many times the page said its layout or pixel ratio may have changed: the
// window's and the visual viewport's resizes, a turn of the phone, the canvas's own box
// (a ResizeObserver) and the pixel ratio (a media query of the present one, made anew
// each time it stops matching). -1 where there is no ResizeObserver: look every frame.
EM_JS(int, parade_screen_changes, (), {
  if (Module.paradeScreen === undefined) {
    const canvas = document.getElementById("canvas");
    if (typeof ResizeObserver !== "function" || !canvas) {
      Module.paradeScreen = null;
    } else {
      const state = { changes: 0 };
      const bump = () => { state.changes++; };
      addEventListener("resize", bump);
      addEventListener("orientationchange", bump);
      if (window.visualViewport) visualViewport.addEventListener("resize", bump);
      new ResizeObserver(bump).observe(canvas);
      const watchRatio = () => {
        const q = matchMedia("(resolution: " + devicePixelRatio + "dppx)");
        q.addEventListener("change", () => { bump(); watchRatio(); }, { once: true });
      };
      watchRatio();
      Module.paradeScreen = state;
    }
  }
  return Module.paradeScreen ? Module.paradeScreen.changes : -1;
});

namespace web {

glm::vec2 CanvasCssSize() {
  double w = 0, h = 0;
  emscripten_get_element_css_size(kCanvasSelector, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

namespace {
// The drawing size as last read or set. Only FitCanvas sets it, so it is read again only
// after that or when the page says something changed.
glm::vec2 pixels(0, 0);
bool pixelsKnown = false;
}  // namespace

glm::vec2 CanvasPixelSize() {
  if (!pixelsKnown) {
    int w = 0, h = 0;
    emscripten_get_canvas_element_size(kCanvasSelector, &w, &h);
    pixels = {static_cast<float>(w), static_cast<float>(h)};
    pixelsKnown = true;
  }
  return pixels;
}

bool ScreenMayHaveChanged() {
  static int seen = -2;
  const int now = parade_screen_changes();
  if (now >= 0 && now == seen) return false;
  seen = now;
  pixelsKnown = false;
  return true;
}

bool FitCanvas() {
  glm::vec2 css = CanvasCssSize();
  double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, kMaxPixelRatio);
  int w = std::max(1, static_cast<int>(std::lround(css.x * ratio)));
  int h = std::max(1, static_cast<int>(std::lround(css.y * ratio)));
  glm::vec2 now = CanvasPixelSize();
  if (static_cast<int>(now.x) == w && static_cast<int>(now.y) == h) return false;
  emscripten_set_canvas_element_size(kCanvasSelector, w, h);
  pixelsKnown = false;
  return true;
}

}  // namespace web
