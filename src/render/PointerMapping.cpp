// Event translation for PointerMapping.
#include "render/PointerMapping.h"

#include <SDL2/SDL.h>

#include "platform/core/Input.h"

namespace render {

// Each size is taken only when both its parts are above zero and otherwise keeps its last value,
// so MouseToPixel can divide by window_ without a zero check.
void PointerMapping::SetSizes(glm::vec2 windowPoints, glm::vec2 drawablePixels) {
  if (windowPoints.x > 0 && windowPoints.y > 0) window_ = windowPoints;
  if (drawablePixels.x > 0 && drawablePixels.y > 0) drawable_ = drawablePixels;
}

// The scale is per axis and y is flipped after scaling. With a 540x960 window and a 1080x1920
// drawable, mouse (100, 200) becomes pixel (200, 1520).
glm::vec2 PointerMapping::MouseToPixel(float x, float y) const {
  glm::vec2 k = drawable_ / window_;
  return {x * k.x, drawable_.y - y * k.y};
}

// SDL gives finger positions as fractions of the window, so only the drawable size matters: (0.5,
// 0.25) on 1080x1920 becomes (540, 1440).
glm::vec2 PointerMapping::FingerToPixel(float nx, float ny) const {
  return {nx * drawable_.x, (1.0f - ny) * drawable_.y};
}

bool PointerMapping::Handle(const SDL_Event& e, engine::PointerInput& input) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL also reports touches as a synthetic mouse; the finger events carry them.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      glm::vec2 p = MouseToPixel(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        // A press while something already holds the pointer is swallowed, so one hold sends a
        // single Press.
        if (source_ != Source::None) return true;
        source_ = Source::Mouse;
        input.Press(p);
      } else if (source_ == Source::Mouse) {
        // The last move goes in before the release, so the pointer lets go where the button came
        // up.
        input.Drag(p);
        input.Release();
        source_ = Source::None;
      }
      return true;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      if (source_ == Source::Mouse)
        input.Drag(MouseToPixel(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      return true;
    case SDL_FINGERDOWN:
      if (source_ != Source::None) return true;
      source_ = Source::Finger;
      // The id is kept so that the motion and lift of other fingers cannot move or end this hold.
      finger_ = e.tfinger.fingerId;
      input.Press(FingerToPixel(e.tfinger.x, e.tfinger.y));
      return true;
    case SDL_FINGERMOTION:
      if (source_ == Source::Finger && e.tfinger.fingerId == finger_)
        input.Drag(FingerToPixel(e.tfinger.x, e.tfinger.y));
      return true;
    case SDL_FINGERUP:
      if (source_ == Source::Finger && e.tfinger.fingerId == finger_) {
        input.Drag(FingerToPixel(e.tfinger.x, e.tfinger.y));
        input.Release();
        source_ = Source::None;
      }
      return true;
    case SDL_WINDOWEVENT:
      // A pointer held when the window loses focus would otherwise stay down for ever.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && source_ != Source::None) {
        input.Release();
        source_ = Source::None;
      }
      // False even after a release: the window event still belongs to the caller.
      return false;
    default:
      return false;
  }
}

}  // namespace render
