// Browser mouse and touch events as the game's one pointer, as on the desktop: the left
// mouse button and the first finger down share it (another finger is ignored until the
// first lifts), and positions become drawing pixels with the origin at the bottom-left.
#pragma once

#include <glm/vec2.hpp>

namespace engine {
class PointerInput;
}

namespace web {

class WebPointer {
 public:
  // Registers the html5 callbacks; events then feed `input` between frames.
  void Attach(engine::PointerInput& input);

  // Drawing pixel, bottom-left origin, of a point in CSS pixels from the page's
  // top-left corner, for a canvas laid out at `rectTopLeft` with `rectSize` CSS pixels
  // and `pixels` drawing pixels.
  static glm::vec2 ToPixel(glm::vec2 client, glm::vec2 rectTopLeft, glm::vec2 rectSize,
                           glm::vec2 pixels);

  // Used by the html5 callbacks.
  enum class Source { None, Mouse, Finger };
  void Down(Source s, long finger, glm::vec2 client);
  void Move(Source s, long finger, glm::vec2 client);
  void Up(Source s, long finger, glm::vec2 client);

 private:
  glm::vec2 Pixel(glm::vec2 client) const;
  engine::PointerInput* input_ = nullptr;
  Source source_ = Source::None;
  long finger_ = 0;
};

}  // namespace web
