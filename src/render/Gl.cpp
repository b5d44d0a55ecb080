// Run-time loading of the GL entry points from the current SDL context.
#include "render/Gl.h"

#include <SDL2/SDL.h>

namespace render::gl {

#define PARADE_GL_DEFINE(name, type) type name = nullptr;
PARADE_GL_FUNCTIONS(PARADE_GL_DEFINE)
#undef PARADE_GL_DEFINE

bool Load(const char*& missing) {
  missing = nullptr;
#define PARADE_GL_LOAD(fn, type)                                              \
  fn = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #fn));               \
  if (!fn && !missing) missing = "gl" #fn;
  PARADE_GL_FUNCTIONS(PARADE_GL_LOAD)
#undef PARADE_GL_LOAD
  return missing == nullptr;
}

}  // namespace render::gl
