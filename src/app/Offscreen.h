// Offscreen rendering for the window commands: a hidden GL window through SDL's
// offscreen driver (Mesa's software rasteriser needs no display) and PNG capture.
#pragma once

#include <memory>
#include <string>

#include "host/Game.h"

namespace render {
class GlContext;
class Renderer;
}  // namespace render

namespace app {

class OffscreenView {
 public:
  OffscreenView();
  ~OffscreenView();
  // Selects the offscreen driver unless SDL_VIDEODRIVER names another, then opens a
  // hidden `width` x `height` context and the renderer. False with a one-line error.
  bool Open(int width, int height, const std::string& font, std::string& error);
  // Draws the game as it stands and writes the picture; false with a one-line error.
  bool Capture(Game& game, const std::string& pngPath, std::string& error);
  render::Renderer& renderer() { return *renderer_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  std::unique_ptr<render::GlContext> context_;
  std::unique_ptr<render::Renderer> renderer_;
  int width_ = 0, height_ = 0;
};

}  // namespace app
