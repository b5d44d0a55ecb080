// One hidden GL context for the whole render test program, on SDL's offscreen driver
// (Mesa's software rasteriser) unless SDL_VIDEODRIVER names another.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "render/GlContext.h"
#include "render/Renderer.h"

namespace rendertest {

struct Offscreen {
  render::GlContext context;
  render::Renderer renderer;
  std::string error;
  bool ok = false;
};

inline Offscreen& Shared() {
  static std::unique_ptr<Offscreen> o = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto p = std::make_unique<Offscreen>();
    render::ContextOptions co;
    co.width = 540;
    co.height = 960;
    co.visible = false;
    co.resizable = false;
    co.vsync = false;
    p->ok = p->context.Create(co, p->error) && p->renderer.Init(p->context, "", p->error);
    return p;
  }();
  return *o;
}

// Renders into the shared context's framebuffer at `w` x `h` and reads it back.
inline std::vector<uint8_t> RenderPixels(engine::Engine& eng, int w, int h) {
  Offscreen& o = Shared();
  std::vector<uint8_t> px;
  // The interface lays itself out on the engine's screen, as the game loop sets it.
  eng.screenSize = engine::Vector2(w, h);
  o.renderer.Render(eng, w, h);
  o.renderer.ReadPixels(w, h, px);
  return px;
}

struct Rgb {
  int r, g, b;
};
inline Rgb At(const std::vector<uint8_t>& px, int w, int x, int yFromTop) {
  size_t i = (static_cast<size_t>(yFromTop) * w + x) * 4;
  return {px[i], px[i + 1], px[i + 2]};
}

}  // namespace rendertest
