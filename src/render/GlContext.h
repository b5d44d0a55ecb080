// An SDL window with its GL context: OpenGL ES 3.0 first (the dialect every target
// shares), desktop OpenGL 3.3 core as the fallback. The window of `play` and the
// hidden one of screenshots, tests and benchmarks.
#pragma once

#include <string>

#include <glm/vec2.hpp>

struct SDL_Window;

namespace render {

struct ContextOptions {
  int width = 540, height = 960;  // window size in points
  bool visible = true;
  bool resizable = true;
  bool vsync = true;
  std::string title = "Present Parade";
};

class GlContext {
 public:
  GlContext() = default;
  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  // Initialises SDL video if needed. False with a one-line `error` when no window or
  // context can be made.
  bool Create(const ContextOptions& options, std::string& error);
  SDL_Window* window() const { return window_; }
  bool isEs() const { return es_; }
  bool vsync() const { return vsync_; }
  // First lines of every shader for this context.
  const char* shaderHeader() const;
  const std::string& description() const { return description_; }

  glm::vec2 windowSize() const;
  glm::vec2 drawableSize() const;
  void Swap();

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool es_ = false;
  bool vsync_ = false;
  bool ownsVideo_ = false;
  std::string description_;
};

// The video driver SDL picked ("x11", "wayland", "offscreen", ...), after SDL video
// is initialised; empty when it is not.
std::string VideoDriverName();

}  // namespace render
