// Quads of the interface and of world-space labels, drawn by one shader that cuts
// each sprite's shape (pill, heart, finger, ...) from its quad, so the whole canvas
// is a single draw call.
#pragma once

#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace render {

class FontAtlas;

enum class UiShape {
  Rect = 0, Glyph = 1, Rounded = 2, Circle = 3, Heart = 4, Finger = 5, Phone = 6,
  PhoneOff = 7, Star = 8, Gift = 9, Backdrop = 10, Ring = 11, Pill = 12, Button = 13,
  Speaker = 14, SpeakerOff = 15, Note = 16, NoteOff = 17,
};

// The shape an image's sprite name asks for; unknown names are plain rectangles.
UiShape ShapeForSprite(std::string_view sprite);

struct UiVertex {
  float x, y, z;
  float u, v;
  float r, g, b, a;
  float w, h, shape, fill;  // quad size in pixels, UiShape, visible fraction of the width
};

class UiBatch {
 public:
  void Clear() { verts_.clear(); }
  const std::vector<UiVertex>& vertices() const { return verts_; }
  int quads() const { return static_cast<int>(verts_.size() / 6); }

  // A screen quad by centre and size in window pixels.
  void Quad(glm::vec2 centre, glm::vec2 size, glm::vec4 rgba, UiShape shape, float fill = 1);
  // Text centred on `centre`, `px` pixels per em, lines split at '\n'. Without a font,
  // each visible character is a box.
  // `align`: 0 puts the text\'s left edge at `centre.x`, 0.5 centres it, 1 its right edge.
  void Text(const FontAtlas* font, std::string_view text, glm::vec2 centre, float px,
            glm::vec4 rgba, float align = 0.5f);
  // Text in the world: centred on `origin`, laid out along `right` and `up` (world
  // units per em), for labels that face the camera.
  void WorldText(const FontAtlas* font, std::string_view text, glm::vec3 origin,
                 glm::vec3 right, glm::vec3 up, glm::vec4 rgba);

 private:
  template <class Emit>
  void Layout(const FontAtlas* font, std::string_view text, float align, Emit emit);
  void Push(glm::vec3 p00, glm::vec3 p10, glm::vec3 p11, glm::vec3 p01, glm::vec2 uv0,
            glm::vec2 uv1, glm::vec4 rgba, glm::vec2 size, UiShape shape, float fill);
  std::vector<UiVertex> verts_;
};

}  // namespace render
