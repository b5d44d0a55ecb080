// The GL entry points every target shares. Each context fills them in its own way:
// SDL's loader on the desktop (GlContext.cpp), emscripten's library in the browser
// (web/WebGlContext.cpp). No SDL here: the web build compiles this file too.
#include "render/Gl.h"

namespace render::gl {

#define PARADE_GL_DEFINE(name, type) type name = nullptr;
PARADE_GL_FUNCTIONS(PARADE_GL_DEFINE)
#undef PARADE_GL_DEFINE

std::string Describe() {
  auto str = [](GLenum e) {
    const GLubyte* s = GetString(e);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  return str(GL_VERSION) + " on " + str(GL_RENDERER);
}

}  // namespace render::gl
