// Interface quads and text layout.
#include "render/UiBatch.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "render/FontAtlas.h"

namespace render {

// Turns sprite names into shape codes, and lays quads and text out as loose triangles appended to
// one vertex list, verts_. Quad, Text and WorldText all end in Push, which writes the vertices.
// The two text calls share Layout, which walks the string in em units and hands each character's
// box to a callback that scales it to pixels or onto world axes. Sprite names are matched in lower
// case by substring and the first hit wins, so the order of the tests matters.
UiShape ShapeForSprite(std::string_view sprite) {
  std::string s(sprite);
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto has = [&s](const char* w) { return s.find(w) != std::string::npos; };
  if (has("heart")) return UiShape::Heart;
  if (has("finger") || has("hand") || has("pointer")) return UiShape::Finger;
  if (has("music") || has("note")) return has("off") || has("mute") ? UiShape::NoteOff : UiShape::Note;
  if (has("sound") || has("speaker")) return has("off") || has("mute") ? UiShape::SpeakerOff : UiShape::Speaker;
  if (has("vibr") || has("phone")) {
    return has("off") || has("cant") || has("no") || has("mute") ? UiShape::PhoneOff
                                                                  : UiShape::Phone;
  }
  if (has("star")) return UiShape::Star;
  if (has("gift") || has("present")) return UiShape::Gift;
  // Must stay ahead of the circle test: "background" contains "round". The short "bg" counts only
  // as the whole name.
  if (has("background") || has("backdrop") || has("overlay") || has("fade") || s == "bg")
    return UiShape::Backdrop;
  if (has("ring") || has("mark") || has("target")) return UiShape::Ring;
  if (has("circle") || has("dot") || has("round")) return UiShape::Circle;
  if (has("bar") || has("progress") || has("fill") || has("pill") || has("line"))
    return UiShape::Pill;
  if (has("button")) return UiShape::Button;
  if (has("panel") || has("frame") || has("card") || has("box")) return UiShape::Rounded;
  return UiShape::Rect;
}

void UiBatch::Push(glm::vec3 p00, glm::vec3 p10, glm::vec3 p11, glm::vec3 p01, glm::vec2 uv0,
                   glm::vec2 uv1, glm::vec4 c, glm::vec2 size, UiShape shape, float fill) {
  // The shape code rides in the vertex as a float, equal on all six corners, so interpolation
  // leaves it unchanged across the quad.
  float k = static_cast<float>(shape);
  auto v = [&](glm::vec3 p, float u, float vv) {
    verts_.push_back({p.x, p.y, p.z, u, vv, c.r, c.g, c.b, c.a, size.x, size.y, k, fill});
  };
  // Two triangles share the p00-p11 diagonal; uv0 belongs to p00 and uv1 to p11.
  v(p00, uv0.x, uv0.y);
  v(p10, uv1.x, uv0.y);
  v(p11, uv1.x, uv1.y);
  v(p00, uv0.x, uv0.y);
  v(p11, uv1.x, uv1.y);
  v(p01, uv0.x, uv1.y);
}

void UiBatch::Quad(glm::vec2 centre, glm::vec2 size, glm::vec4 rgba, UiShape shape, float fill) {
  if (rgba.a <= 0.001f || size.x <= 0 || size.y <= 0) return;
  glm::vec2 h = size * 0.5f;
  // Centre (100, 50) with size (40, 20) gives corners (80, 40) and (120, 60).
  Push(glm::vec3(centre.x - h.x, centre.y - h.y, 0), glm::vec3(centre.x + h.x, centre.y - h.y, 0),
       glm::vec3(centre.x + h.x, centre.y + h.y, 0), glm::vec3(centre.x - h.x, centre.y + h.y, 0),
       glm::vec2(0, 0), glm::vec2(1, 1), rgba, size, shape, fill);
}

// Calls emit(x0, y0, x1, y1, glyph-or-null) for each visible character, in em units
// (1 = the atlas pixel size), y up, the block centred on (0, 0) vertically and placed by
// `align` across (0.5: centred on x = 0).
template <class Emit>
void UiBatch::Layout(const FontAtlas* font, std::string_view text, float align, Emit emit) {
  const float em = FontAtlas::kPixelSize;
  const float line = font ? font->lineHeight() / em : 1.2f;
  int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  // Two rows without a font give a top of 1.2, so they span 1.2 to 0 and 0 to -1.2. A trailing
  // newline counts as an empty row and lifts the text.
  float top = lines * line * 0.5f;
  size_t start = 0;
  for (int l = 0; l < lines; ++l) {
    size_t end = text.find('\n', start);
    std::string_view row = text.substr(start, end == std::string_view::npos ? text.size() - start
                                                                            : end - start);
    // After the last row start rests at the end of the text, which keeps substr in range.
    start = end == std::string_view::npos ? text.size() : end + 1;
    float width = (font ? font->Measure(row) : row.size() * em * 0.6f) / em;
    // For "ABC" without a font the width is 1.8, so align 0.5 starts at -0.9; align 0 starts at 0
    // and align 1 ends there.
    float x = -width * align, y1 = top - l * line, y0 = y1 - line;
    for (size_t i = 0; i < row.size();) {
      // The loop has no step of its own: NextCodepoint moves i past the character it reads.
      uint32_t cp = NextCodepoint(row, i);
      const Glyph* g = font ? font->Find(cp) : nullptr;
      if (g) {
        emit(x, y1 - g->height / em, x + g->width / em, y1, g);
        x += g->advance / em;
      } else {
        // A character with no glyph becomes a box 0.44 em wide inside a 0.6 em advance; a space
        // only advances.
        if (cp != ' ') emit(x + 0.08f, y0 + 0.25f * line, x + 0.52f, y1 - 0.2f * line, nullptr);
        x += 0.6f;
      }
    }
  }
}

void UiBatch::Text(const FontAtlas* font, std::string_view text, glm::vec2 centre, float px,
                   glm::vec4 rgba, float align) {
  if (text.empty() || rgba.a <= 0.001f || px <= 0) return;
  Layout(font, text, align, [&](float x0, float y0, float x1, float y1, const Glyph* g) {
    glm::vec3 a(centre.x + x0 * px, centre.y + y0 * px, 0), b(centre.x + x1 * px, centre.y + y1 * px, 0);
    glm::vec2 size((x1 - x0) * px, (y1 - y0) * px);
    // With y up, v1 goes to the bottom edge and v0 to the top. Placeholder boxes use the plain
    // rectangle shape at 0.8 of the alpha.
    if (g)
      Push(a, glm::vec3(b.x, a.y, 0), b, glm::vec3(a.x, b.y, 0), glm::vec2(g->u0, g->v1),
           glm::vec2(g->u1, g->v0), rgba, size, UiShape::Glyph, 1);
    else
      Push(a, glm::vec3(b.x, a.y, 0), b, glm::vec3(a.x, b.y, 0), glm::vec2(0), glm::vec2(1),
           rgba * glm::vec4(1, 1, 1, 0.8f), size, UiShape::Rect, 1);
  });
}

void UiBatch::WorldText(const FontAtlas* font, std::string_view text, glm::vec3 origin,
                        glm::vec3 right, glm::vec3 up, glm::vec4 rgba) {
  if (text.empty() || rgba.a <= 0.001f) return;
  Layout(font, text, 0.5f, [&](float x0, float y0, float x1, float y1, const Glyph* g) {
    auto at = [&](float x, float y) { return origin + right * x + up * y; };
    // The size sent along uses a fixed 64 units per em, whatever the lengths of right and up.
    glm::vec2 size((x1 - x0) * 64, (y1 - y0) * 64);
    if (g)
      Push(at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1), glm::vec2(g->u0, g->v1),
           glm::vec2(g->u1, g->v0), rgba, size, UiShape::Glyph, 1);
    else
      Push(at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1), glm::vec2(0), glm::vec2(1), rgba, size,
           UiShape::Rect, 1);
  });
}

}  // namespace render
