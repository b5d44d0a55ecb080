// The glyph atlas's shared half: the code points it holds, UTF-8 decoding, glyph
// lookup and line measuring. Finding and rasterising the font is each platform's own:
// FontAtlasTtf.cpp (fontconfig and SDL2_ttf) on the desktop, web/WebFontAtlas.cpp
// (the packed file and stb_truetype) in the browser. No SDL here: the web build
// compiles this file too.
#include "render/FontAtlas.h"

#include <sys/stat.h>

#include <algorithm>

namespace render {

bool FontAtlas::FileExists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<uint32_t> FontAtlas::AtlasCodepoints() {
  std::vector<uint32_t> cps;
  for (uint32_t c = 32; c < 127; ++c) cps.push_back(c);
  for (uint32_t c = 161; c < 256; ++c) cps.push_back(c);
  for (uint32_t c : {0x2013u, 0x2014u, 0x2026u, 0x2605u, 0x2665u, 0x2190u, 0x2191u, 0x2192u,
                     0x2193u})
    cps.push_back(c);
  std::sort(cps.begin(), cps.end());
  return cps;
}

uint32_t NextCodepoint(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b = byte(i);
  int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
  if (extra < 0 || i + extra >= s.size()) {
    ++i;
    return '?';
  }
  uint32_t cp = extra == 0 ? b : b & (0x3f >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char c = byte(i + k);
    if ((c & 0xc0) != 0x80) {
      i += k;
      return '?';
    }
    cp = (cp << 6) | (c & 0x3f);
  }
  i += extra + 1;
  return cp;
}

const Glyph* FontAtlas::Find(uint32_t cp) const {
  if (!loaded_) return nullptr;
  auto it = std::lower_bound(codepoints_.begin(), codepoints_.end(), cp);
  if (it == codepoints_.end() || *it != cp) {
    if (cp == '?') return nullptr;
    return Find('?');
  }
  return &glyphs_[static_cast<size_t>(it - codepoints_.begin())];
}

float FontAtlas::Measure(std::string_view line) const {
  float w = 0;
  for (size_t i = 0; i < line.size();) {
    uint32_t cp = NextCodepoint(line, i);
    if (const Glyph* g = Find(cp)) w += g->advance;
    else w += kPixelSize * 0.6f;
  }
  return w;
}

}  // namespace render
