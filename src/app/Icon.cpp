// `parade icon`: the game's icon drawn by its own renderer (the web build's app icons).
#include <SDL2/SDL.h>

#include <iostream>
#include <memory>
#include <vector>

#include "app/AppCommands.h"
#include "platform/Engine.h"
#include "platform/Registry.h"
#include "render/GlContext.h"
#include "render/PreviewScene.h"
#include "render/Renderer.h"

namespace app {

int RunIcon(const IconOptions& o) {
  if (o.out.empty()) {
    std::cerr << "parade: icon needs --out FILE.png\n";
    return 2;
  }
  if (o.size < 16 || o.size > 2048) {
    std::cerr << "parade: --size must be between 16 and 2048 pixels\n";
    return 2;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  render::GlContext context;
  render::ContextOptions co;
  co.width = o.size;
  co.height = o.size;
  co.visible = false;
  co.resizable = false;
  co.vsync = false;
  std::string error;
  if (!context.Create(co, error)) {
    std::cerr << "parade: " << error << "\n";
    return 1;
  }
  int result = 1;
  {
    render::Renderer renderer;
    if (!renderer.Init(context, o.font, error)) {
      std::cerr << "parade: " << error << "\n";
      return 1;
    }
    engine::Registry registry;
    engine::Engine eng(registry);
    eng.screenSize = engine::Vector2(o.size, o.size);
    render::BuildIconScene(eng);
    // A few frames: the poses settle and the sparkle shows.
    for (int f = 0; f < 20; ++f) eng.Frame(1.0f / 60.0f);
    std::vector<uint8_t> pixels;
    renderer.Render(eng, o.size, o.size);
    if (!renderer.ReadPixels(o.size, o.size, pixels)) {
      std::cerr << "parade: cannot read the picture back from GL\n";
    } else if (!render::WritePng(o.out, o.size, o.size, pixels, error)) {
      std::cerr << "parade: " << error << "\n";
    } else {
      std::cout << "wrote " << o.out << " (" << o.size << "x" << o.size << ")\n";
      result = 0;
    }
  }
  return result;
}

}  // namespace app
