// Window and context creation, and the GL entry points taken through SDL's loader.
#include "render/GlContext.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "render/Gl.h"

namespace render {

namespace gl {

// Expands the project's function list once per entry, so all the pointers are looked up even after
// one fails. Only the first null is reported, because later ones find `missing` already set. A
// context must be current, which is why Create calls this after SDL_GL_CreateContext.
bool Load(const char*& missing) {
  missing = nullptr;
// List entries are written without the prefix: an entry Clear would be looked up as "glClear" and
// stored in the pointer Clear.
#define PARADE_GL_LOAD(fn, type)                                              \
  fn = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #fn));               \
  if (!fn && !missing) missing = "gl" #fn;
  PARADE_GL_FUNCTIONS(PARADE_GL_LOAD)
#undef PARADE_GL_LOAD
  return missing == nullptr;
}

}  // namespace gl

// Teardown runs in reverse of creation: the context goes before its window, and video last. The
// null checks cover an object whose Create failed or never ran.
GlContext::~GlContext() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GlContext::Create(const ContextOptions& o, std::string& error) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = std::string("cannot start SDL video: ") + SDL_GetError();
      return false;
    }
    // Set only when this object started video, and kept even if every attempt below fails, so the
    // destructor still balances the start.
    ownsVideo_ = true;
  }
  int width = o.width, height = o.height;
  SDL_Rect usable;
  // A visible window keeps its shape but shrinks to fit a small screen.
  if (o.visible && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    // The smallest ratio wins and 1.0 stops enlarging. A 540x960 request on a usable area of
    // 1366x728 gives min(1, 2.40, 0.7204), so the window becomes 389x691.
    double fit = std::min({1.0, 0.95 * usable.w / width, 0.95 * usable.h / height});
    width = static_cast<int>(width * fit);
    height = static_cast<int>(height * fit);
  }
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= o.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;

  struct Attempt { bool es; int major, minor; };
  const Attempt attempts[] = {{true, 3, 0}, {false, 3, 3}};
  // PARADE_GL=core or =es keeps to one kind (to check the other dialect's shaders).
  const char* only = SDL_getenv("PARADE_GL");
  std::string lastError = "no GL context";
  for (const Attempt& a : attempts) {
    // "core" skips the ES attempt and "es" skips the desktop one; another value leaves both in
    // play.
    if (only && ((a.es && SDL_strcmp(only, "core") == 0) || (!a.es && SDL_strcmp(only, "es") == 0)))
      continue;
    // SDL keeps these attributes globally, so each attempt clears what the previous one set.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        a.es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The window must be made after the attributes: its visual depends on them.
    SDL_Window* w = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w) {
      lastError = std::string("cannot open a window: ") + SDL_GetError();
      continue;
    }
    SDL_GLContext c = SDL_GL_CreateContext(w);
    if (!c) {
      lastError = std::string("cannot create a GL context: ") + SDL_GetError();
      SDL_DestroyWindow(w);
      continue;
    }
    const char* missing = nullptr;
    // A context that lacks an entry point counts as a failed attempt; it and its window are
    // released before the next one is tried.
    if (!gl::Load(missing)) {
      lastError = std::string("GL entry point missing: ") + missing;
      SDL_GL_DeleteContext(c);
      SDL_DestroyWindow(w);
      continue;
    }
    // Members are filled only once everything has succeeded, so a failed attempt never leaves a
    // dangling handle for the destructor.
    window_ = w;
    context_ = c;
    es_ = a.es;
    // True only when vsync was asked for and the driver accepted it.
    vsync_ = o.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!o.vsync) SDL_GL_SetSwapInterval(0);
    description_ = gl::Describe();
    return true;
  }
  error = lastError;
  return false;
}

// GLSL wants #version ahead of other code, so this text must come first in the source. ES fragment
// shaders have no default float precision, hence the extra lines.
const char* GlContext::shaderHeader() const {
  return es_ ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
             : "#version 330 core\n";
}

glm::vec2 GlContext::windowSize() const {
  int w = 0, h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

// Pixels, not points: on a high-DPI screen this can exceed windowSize. Without a window both
// return zero.
glm::vec2 GlContext::drawableSize() const {
  int w = 0, h = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

void GlContext::Swap() {
  if (window_) SDL_GL_SwapWindow(window_);
}

std::string VideoDriverName() {
  const char* d = SDL_GetCurrentVideoDriver();
  return d ? d : "";
}

}  // namespace render
