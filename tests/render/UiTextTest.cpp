// Text placement across its position: a counter aligned right grows away from its icon.
#include <gtest/gtest.h>

#include <algorithm>

#include "render/UiBatch.h"

namespace {
// Leftmost and rightmost x of everything in the batch.
std::pair<float, float> Span(const render::UiBatch& b) {
  float lo = 1e9f, hi = -1e9f;
  for (const render::UiVertex& v : b.vertices()) {
    lo = std::min(lo, v.x);
    hi = std::max(hi, v.x);
  }
  return {lo, hi};
}
}  // namespace

TEST(UiText, AlignmentPlacesTheTextsEdgeOrCentreAtItsPosition) {
  struct Case {
    float align;
    const char* text;
  } cases[] = {{0.0f, "7"}, {0.5f, "128"}, {1.0f, "7"}, {1.0f, "12800"}};
  for (const Case& c : cases) {
    render::UiBatch b;
    // No font: each character is a box of 0.6 em advance, so the width is known.
    b.Text(nullptr, c.text, glm::vec2(500, 100), 50, glm::vec4(1), c.align);
    auto [lo, hi] = Span(b);
    float width = 0.6f * 50 * static_cast<float>(std::string(c.text).size());
    float left = 500 - width * c.align;
    // Boxes sit inside their advance, so the drawn span lies within [left, left + width].
    EXPECT_GE(lo, left - 0.01f) << c.text << " at " << c.align;
    EXPECT_LE(hi, left + width + 0.01f) << c.text << " at " << c.align;
    EXPECT_LT(hi - lo, width) << c.text;
    if (c.align == 1.0f) {
      EXPECT_LE(hi, 500.01f) << "right-aligned text ends at its position";
    }
    if (c.align == 0.0f) {
      EXPECT_GE(lo, 499.99f) << "left-aligned text starts at its position";
    }
  }
}
