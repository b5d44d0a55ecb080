// The desktop's font: lookup through fontconfig (reached through dlopen, so the build
// needs no extra library) and rasterising with SDL2_ttf.
#include "render/FontAtlas.h"

#include <dlfcn.h>

#include <algorithm>

#include <SDL2/SDL_ttf.h>

namespace render {
namespace {

// fontconfig's matching, reached at run time: FcNameParse, substitutions, FcFontMatch.
std::string MatchWithFontconfig(const std::string& pattern) {
  // A machine without fontconfig is no error here: the empty result sends Locate on to its fixed
  // paths.
  void* lib = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!lib) return "";
  using NameParse = void* (*)(const unsigned char*);
  using ConfigSubstitute = int (*)(void*, void*, int);
  using DefaultSubstitute = void (*)(void*);
  using FontMatch = void* (*)(void*, void*, int*);
  using PatternGetString = int (*)(void*, const char*, int, unsigned char**);
  using PatternDestroy = void (*)(void*);
  auto parse = reinterpret_cast<NameParse>(dlsym(lib, "FcNameParse"));
  auto configSub = reinterpret_cast<ConfigSubstitute>(dlsym(lib, "FcConfigSubstitute"));
  auto defaultSub = reinterpret_cast<DefaultSubstitute>(dlsym(lib, "FcDefaultSubstitute"));
  auto match = reinterpret_cast<FontMatch>(dlsym(lib, "FcFontMatch"));
  auto getString = reinterpret_cast<PatternGetString>(dlsym(lib, "FcPatternGetString"));
  auto destroy = reinterpret_cast<PatternDestroy>(dlsym(lib, "FcPatternDestroy"));
  std::string file;
  // All six symbols must resolve before any is called; otherwise the result stays empty.
  if (parse && configSub && defaultSub && match && getString && destroy) {
    if (void* pat = parse(reinterpret_cast<const unsigned char*>(pattern.c_str()))) {
      // Fontconfig expects both substitutions before a match, since they fill in what the pattern
      // leaves open. The null config means the current one.
      configSub(nullptr, pat, 0 /* FcMatchPattern */);
      defaultSub(pat);
      int result = 0;
      if (void* found = match(nullptr, pat, &result)) {
        unsigned char* path = nullptr;
        // The path belongs to the matched pattern, so it is copied into file before destroy frees
        // it.
        if (getString(found, "file", 0, &path) == 0 /* FcResultMatch */ && path)
          file = reinterpret_cast<const char*>(path);
        destroy(found);
      }
      destroy(pat);
    }
  }
  // The function pointers die with the library, so this comes after the last call through them.
  dlclose(lib);
  return file;
}

}  // namespace

std::string FontAtlas::Locate(const std::string& request, std::string& error) {
  if (FileExists(request)) return request;
  // A path is taken as given: a missing file is an error, not a fontconfig query.
  auto endsWith = [&request](const char* ext) {
    std::string e(ext);
    // The length test comes first because the subtraction would wrap around for a request shorter
    // than the extension.
    return request.size() >= e.size() &&
           request.compare(request.size() - e.size(), e.size(), e) == 0;
  };
  // A bare "Foo.ttf" counts as a path even without a slash, while "DejaVu Sans" goes on to
  // fontconfig.
  if (request.find('/') != std::string::npos || endsWith(".ttf") || endsWith(".otf") ||
      endsWith(".ttc")) {
    error = "font file " + request + " not found; text is drawn as boxes";
    return "";
  }
  std::string pattern = request.empty() ? "DejaVu Sans:style=Bold" : request;
  std::string file = MatchWithFontconfig(pattern);
  // Fontconfig answers with its nearest match, so an unknown family can still yield a different
  // font's file. FileExists also rejects the empty string of a failed lookup.
  if (FileExists(file)) return file;
  // Without fontconfig, the Debian path of the default font.
  if (request.empty()) {
    for (const char* p : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
      if (FileExists(p)) return p;
  }
  error = "no font found for \"" + pattern +
          "\" (install fonts-dejavu-core and fontconfig, or pass --font FILE); "
          "text is drawn as boxes";
  return "";
}

bool FontAtlas::Load(const std::string& path, std::string& error) {
  // Cleared first, so after a failed load Find returns null even if an earlier font had loaded.
  loaded_ = false;
  if (!TTF_WasInit() && TTF_Init() != 0) {
    error = std::string("SDL_ttf: ") + TTF_GetError();
    return false;
  }
  TTF_Font* font = TTF_OpenFont(path.c_str(), kPixelSize);
  if (!font) {
    error = "cannot open font " + path + ": " + TTF_GetError();
    return false;
  }
  lineHeight_ = static_cast<float>(TTF_FontHeight(font));
  codepoints_ = AtlasCodepoints();
  // Find uses one index for both arrays, so each code point gets an entry, and a glyph skipped
  // below stays blank without shifting the others.
  glyphs_.assign(codepoints_.size(), Glyph{});
  width_ = 1024;
  height_ = 1024;
  pixels_.assign(static_cast<size_t>(width_) * height_, 0);
  const SDL_Color white{255, 255, 255, 255};
  // Glyphs are packed left to right in rows, with an empty pixel around each so that filtered
  // sampling does not pick up a neighbour.
  int x = 1, y = 1, rowHeight = 0;
  for (size_t k = 0; k < codepoints_.size(); ++k) {
    int minx, maxx, miny, maxy, advance;
    if (TTF_GlyphMetrics32(font, codepoints_[k], &minx, &maxx, &miny, &maxy, &advance) != 0)
      continue;
    Glyph& g = glyphs_[k];
    // Stored before rendering, so a glyph whose bitmap fails still moves the pen.
    g.advance = static_cast<float>(advance);
    SDL_Surface* s = TTF_RenderGlyph32_Blended(font, codepoints_[k], white);
    if (!s) continue;
    // RGBA32 fixes the byte order on any machine, which puts alpha at byte 3 for the copy below.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) continue;
    // At x = 1000 a glyph 30 wide would need 1031 of 1024 pixels, so it starts a new row below the
    // tallest glyph of this one.
    if (x + rgba->w + 1 > width_) {
      x = 1;
      y += rowHeight + 1;
      rowHeight = 0;
    }
    // Once the atlas is full, packing stops and the remaining glyphs stay blank. The surface is
    // freed here because the break skips the free at the loop's end.
    if (y + rgba->h + 1 > height_) {
      SDL_FreeSurface(rgba);
      break;
    }
    SDL_LockSurface(rgba);
    for (int row = 0; row < rgba->h; ++row) {
      // Rows are stepped by pitch, as a surface may pad them beyond four bytes per pixel.
      const uint8_t* src = static_cast<const uint8_t*>(rgba->pixels) + row * rgba->pitch;
      uint8_t* dst = &pixels_[static_cast<size_t>(y + row) * width_ + x];
      // Blended text holds its coverage in alpha, the one channel the atlas keeps.
      for (int col = 0; col < rgba->w; ++col) dst[col] = src[col * 4 + 3];
    }
    SDL_UnlockSurface(rgba);
    g.width = static_cast<float>(rgba->w);
    g.height = static_cast<float>(rgba->h);
    g.u0 = static_cast<float>(x) / width_;
    g.v0 = static_cast<float>(y) / height_;
    g.u1 = static_cast<float>(x + rgba->w) / width_;
    g.v1 = static_cast<float>(y + rgba->h) / height_;
    x += rgba->w + 1;
    rowHeight = std::max(rowHeight, rgba->h);
    SDL_FreeSurface(rgba);
  }
  TTF_CloseFont(font);
  loaded_ = true;
  return true;
}

}  // namespace render
