// The interface font: located through fontconfig (or a file given on the command
// line), rasterised once by SDL2_ttf into a one-channel glyph atlas on the CPU. The
// browser build finds and rasterises it its own way (web/WebFontAtlas.cpp) into the
// same atlas.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace render {

struct Glyph {
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas texture coordinates, v down
  float width = 0, height = 0;           // cell size in atlas pixels
  float advance = 0;                     // pen advance in atlas pixels
};

class FontAtlas {
 public:
  // Pixel size the glyphs are rasterised at; text is scaled from it.
  static constexpr int kPixelSize = 64;

  // The file for `request`: an existing path as given, else a fontconfig pattern
  // ("DejaVu Sans:style=Bold" when empty). Empty with `error` set when none is found.
  static std::string Locate(const std::string& request, std::string& error);

  bool Load(const std::string& path, std::string& error);
  bool loaded() const { return loaded_; }

  // Glyph of a code point; the '?' glyph for one the atlas lacks; null when not loaded.
  const Glyph* Find(uint32_t codepoint) const;
  float lineHeight() const { return lineHeight_; }
  // Width in atlas pixels of one line of text.
  float Measure(std::string_view utf8Line) const;

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }

 private:
  // Shared by every platform's Locate and Load.
  static bool FileExists(const std::string& path);
  // The code points the atlas holds, sorted: printable ASCII, Latin-1, a few symbols.
  static std::vector<uint32_t> AtlasCodepoints();

  bool loaded_ = false;
  int width_ = 0, height_ = 0;
  float lineHeight_ = kPixelSize;
  std::vector<uint8_t> pixels_;
  std::vector<uint32_t> codepoints_;  // sorted, parallel to glyphs_
  std::vector<Glyph> glyphs_;
};

// Decodes the next UTF-8 code point at `i`, advancing it; malformed bytes read as '?'.
uint32_t NextCodepoint(std::string_view s, size_t& i);

}  // namespace render
