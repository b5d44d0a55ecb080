// The renderer's GL context and entry points in the browser: a WebGL2 context on the
// page's canvas (WebGL2 is OpenGL ES 3.0, the renderer's own dialect), with the entry
// points taken straight from emscripten's GL library instead of SDL's loader.
#include <GLES3/gl3.h>  // with prototypes: the functions emscripten links
// render/Gl.h turns the prototypes off; the guard above already brought them in.
#undef GL_GLES_PROTOTYPES
#include "render/Gl.h"

#include <emscripten/html5.h>

#include <cstdint>

#include "render/GlContext.h"
#include "web/WebCanvas.h"

namespace render::gl {

bool Load(const char*& missing) {
  missing = nullptr;
#define PARADE_GL_LOAD(fn, type) fn = &::gl##fn;
  PARADE_GL_FUNCTIONS(PARADE_GL_LOAD)
#undef PARADE_GL_LOAD
  return true;
}

}  // namespace render::gl

namespace render {

namespace {
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE Handle(void* p) {
  return static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<intptr_t>(p));
}
}  // namespace

GlContext::~GlContext() {
  if (context_) emscripten_webgl_destroy_context(Handle(context_));
}

// The options' size and title mean nothing here: the page lays out the canvas.
bool GlContext::Create(const ContextOptions& o, std::string& error) {
  EmscriptenWebGLContextAttributes a;
  emscripten_webgl_init_context_attributes(&a);
  a.majorVersion = 2;
  a.minorVersion = 0;
  a.alpha = false;
  a.depth = true;
  a.stencil = false;
  // Multisampling smooths the low-poly edges where pixels are large; at two or more
  // drawing pixels per CSS pixel (every phone) they are small enough without it, and
  // it would cost fill rate that a phone's browser needs for the frame.
  a.antialias = emscripten_get_device_pixel_ratio() < 2.0;
  a.premultipliedAlpha = false;
  a.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  a.failIfMajorPerformanceCaveat = false;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE c = emscripten_webgl_create_context(web::kCanvasSelector, &a);
  if (c <= 0) {
    error = "this browser offers no WebGL2 context";
    return false;
  }
  if (emscripten_webgl_make_context_current(c) != EMSCRIPTEN_RESULT_SUCCESS) {
    emscripten_webgl_destroy_context(c);
    error = "cannot make the WebGL2 context current";
    return false;
  }
  const char* missing = nullptr;
  gl::Load(missing);
  context_ = reinterpret_cast<void*>(static_cast<intptr_t>(c));
  es_ = true;
  ownsVideo_ = false;  // no SDL video in a browser
  // The browser presents once per animation frame: that is the vsync.
  vsync_ = o.vsync;
  description_ = gl::Describe();
  return true;
}

const char* GlContext::shaderHeader() const {
  return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

glm::vec2 GlContext::windowSize() const { return web::CanvasCssSize(); }

glm::vec2 GlContext::drawableSize() const { return web::CanvasPixelSize(); }

// The browser shows the frame when the animation-frame callback returns.
void GlContext::Swap() {}

std::string VideoDriverName() { return "webgl"; }

}  // namespace render
