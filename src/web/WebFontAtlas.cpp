// The interface font in the browser: the font file packed with the build, rasterised
// once by stb_truetype into the same one-channel atlas the desktop makes with SDL_ttf
// (cells one line high with the baseline at the ascent, pen origin at the cell's left
// edge unless the glyph reaches left of it), so the renderer lays text out alike.
// The atlas's shared half (code points, lookup, measuring) is render/FontAtlas.cpp.
#include "render/FontAtlas.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace render {
namespace {

// Where tools/web packs the default font.
constexpr const char* kPackedFont = "/fonts/DejaVuSans-Bold.ttf";

}  // namespace

// No fontconfig in a browser: a file in the packed file system, or the packed default.
std::string FontAtlas::Locate(const std::string& request, std::string& error) {
  if (FileExists(request)) return request;
  if (FileExists(kPackedFont)) return kPackedFont;
  error = "no font packed with the build (" + std::string(kPackedFont) + "); text is drawn as boxes";
  return "";
}

bool FontAtlas::Load(const std::string& path, std::string& error) {
  loaded_ = false;
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  if (data.empty() || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
    error = "cannot open font " + path;
    return false;
  }
  // SDL_ttf's point size at 72 dpi: one em is kPixelSize pixels.
  const float scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(kPixelSize));
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  const int baseline = static_cast<int>(std::ceil(ascent * scale));
  const int cellHeight = baseline - static_cast<int>(std::floor(descent * scale));
  lineHeight_ = static_cast<float>(cellHeight);

  width_ = 1024;
  height_ = 1024;
  pixels_.assign(static_cast<size_t>(width_) * height_, 0);
  codepoints_.clear();
  glyphs_.clear();
  std::vector<unsigned char> bitmap;
  int x = 1, y = 1, rowHeight = 0;
  for (uint32_t cp : AtlasCodepoints()) {
    const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
    if (index == 0 && cp != ' ') continue;  // not in the font: Find gives '?'
    int advance = 0, lsb = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphHMetrics(&info, index, &advance, &lsb);
    stbtt_GetGlyphBitmapBox(&info, index, scale, scale, &x0, &y0, &x1, &y1);
    const int pen = static_cast<int>(std::lround(advance * scale));
    const int left = std::min(0, x0);
    const int cellWidth = std::max(pen, x1) - left;
    if (x + cellWidth + 1 > width_) {
      x = 1;
      y += rowHeight + 1;
      rowHeight = 0;
    }
    if (y + cellHeight + 1 > height_) break;
    const int bw = x1 - x0, bh = y1 - y0;
    if (bw > 0 && bh > 0) {
      bitmap.assign(static_cast<size_t>(bw) * bh, 0);
      stbtt_MakeGlyphBitmap(&info, bitmap.data(), bw, bh, bw, scale, scale, index);
      // Rows outside the cell (marks taller than the ascent) are cut, as SDL_ttf does.
      for (int row = 0; row < bh; ++row) {
        const int cy = baseline + y0 + row;
        if (cy < 0 || cy >= cellHeight) continue;
        uint8_t* dst = &pixels_[static_cast<size_t>(y + cy) * width_ + x + (x0 - left)];
        std::copy_n(&bitmap[static_cast<size_t>(row) * bw], bw, dst);
      }
    }
    Glyph g;
    g.advance = static_cast<float>(pen);
    g.width = static_cast<float>(cellWidth);
    g.height = static_cast<float>(cellHeight);
    g.u0 = static_cast<float>(x) / width_;
    g.v0 = static_cast<float>(y) / height_;
    g.u1 = static_cast<float>(x + cellWidth) / width_;
    g.v1 = static_cast<float>(y + cellHeight) / height_;
    codepoints_.push_back(cp);
    glyphs_.push_back(g);
    x += cellWidth + 1;
    rowHeight = std::max(rowHeight, cellHeight);
  }
  loaded_ = true;
  return true;
}

}  // namespace render
