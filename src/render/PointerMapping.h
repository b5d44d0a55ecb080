// SDL mouse and touch events as the game's one pointer: the left mouse button and the
// first finger down share it (a second finger is ignored until the first lifts), and
// positions become drawable pixels with the origin at the bottom-left corner.
#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

union SDL_Event;

namespace engine {
class PointerInput;
}

namespace render {

class PointerMapping {
 public:
  // Window size in SDL's event units (points) and the drawable size in pixels; they
  // differ on high-DPI screens.
  void SetSizes(glm::vec2 windowPoints, glm::vec2 drawablePixels);
  // Feeds a pointer event into `input`; false for events that are not the pointer's.
  bool Handle(const SDL_Event& e, engine::PointerInput& input);
  bool held() const { return source_ != Source::None; }

  glm::vec2 MouseToPixel(float x, float y) const;
  glm::vec2 FingerToPixel(float nx, float ny) const;

 private:
  enum class Source { None, Mouse, Finger };
  glm::vec2 window_{540, 960}, drawable_{540, 960};
  Source source_ = Source::None;
  int64_t finger_ = 0;
};

}  // namespace render
