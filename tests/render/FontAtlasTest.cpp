// The interface font: found by default, a missing file reported (the game then draws
// boxes), and the UTF-8 the level texts are written in decoded without overruns.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/FontAtlas.h"

namespace {

TEST(FontAtlas, DefaultFontIsFoundAndRasterised) {
  std::string error;
  std::string path = render::FontAtlas::Locate("", error);
  ASSERT_FALSE(path.empty()) << error;
  render::FontAtlas font;
  ASSERT_TRUE(font.Load(path, error)) << error;
  const render::Glyph* a = font.Find('A');
  ASSERT_NE(a, nullptr);
  EXPECT_GT(a->advance, 10);
  EXPECT_GT(font.Measure("Level 10"), font.Measure("Level 1"));
  // A code point the atlas lacks falls back to '?' rather than to nothing.
  EXPECT_EQ(font.Find(0x4e00), font.Find('?'));
}

TEST(FontAtlas, MissingFileIsReportedNotGuessed) {
  std::string error;
  EXPECT_EQ(render::FontAtlas::Locate("/no/such/font.ttf", error), "");
  EXPECT_NE(error.find("/no/such/font.ttf"), std::string::npos);
  EXPECT_NE(error.find("boxes"), std::string::npos);
}

TEST(FontAtlas, Utf8DecodingStopsAtTheEnd) {
  struct Case { std::string text; std::vector<uint32_t> codepoints; };
  const Case cases[] = {
      {"Ab", {'A', 'b'}},
      {"\xc3\xa9", {0xe9}},                  // é
      {"\xe2\x99\xa5!", {0x2665, '!'}},      // ♥!
      {"\xe2\x99", {'?', '?'}},              // cut short: no read past the end
      {"\xff" "a", {'?', 'a'}},              // not a lead byte
      {"\xc3(", {'?', '('}},                 // bad continuation byte
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> got;
    for (size_t i = 0; i < c.text.size();) got.push_back(render::NextCodepoint(c.text, i));
    EXPECT_EQ(got, c.codepoints) << c.text;
  }
}

}  // namespace
