// `parade screenshot`: runs the game for --at seconds of 1/60 s frames (optionally
// after an input file or with the bot), then renders the last frame into a PNG.
#include <SDL2/SDL.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/AppCommands.h"
#include "app/Offscreen.h"
#include "players/Bot.h"
#include "host/InputPlayer.h"
#include "host/Simulate.h"
#include "platform/files/Files.h"
#include "platform/widgets/Widgets.h"
#include "render/GlContext.h"
#include "render/Renderer.h"

namespace app {

OffscreenView::OffscreenView() = default;
// The renderer was initialised on this context, so it is released first, while the context still
// exists.
OffscreenView::~OffscreenView() {
  renderer_.reset();
  context_.reset();
}

// Returns false with the reason in `error` as soon as a step fails. Width and height are set last,
// so Capture relies on an Open that returned true.
bool OffscreenView::Open(int width, int height, const std::string& font, std::string& error) {
  // A hint, so an explicit SDL_VIDEODRIVER in the environment still wins.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  context_ = std::make_unique<render::GlContext>();
  render::ContextOptions o;
  o.width = width;
  o.height = height;
  o.visible = false;
  o.resizable = false;
  o.vsync = false;
  if (!context_->Create(o, error)) return false;
  renderer_ = std::make_unique<render::Renderer>();
  if (!renderer_->Init(*context_, font, error)) return false;
  if (!renderer_->fontMessage().empty()) std::cerr << "parade: " << renderer_->fontMessage() << "\n";
  // The size kept is the one the context reports, not the one asked for; rendering, reading back
  // and the PNG all use it.
  glm::vec2 d = context_->drawableSize();
  width_ = static_cast<int>(d.x);
  height_ = static_cast<int>(d.y);
  return true;
}

bool OffscreenView::Capture(Game& game, const std::string& pngPath, std::string& error) {
  renderer_->Render(game.eng(), width_, height_);
  std::vector<uint8_t> pixels;
  if (!renderer_->ReadPixels(width_, height_, pixels)) {
    error = "cannot read the picture back from GL";
    return false;
  }
  return render::WritePng(pngPath, width_, height_, pixels, error);
}

// Returns 0 on success, 1 when the offscreen view cannot be opened, and 2 for any other failure,
// from bad options to a failed capture.
int RunScreenshot(const ScreenshotOptions& o) {
  if (o.out.empty()) {
    std::cerr << "parade: screenshot needs --out FILE.png\n";
    return 2;
  }
  // Written as a negation so that NaN is refused too: every comparison with NaN is false.
  if (!(o.at >= 0) || o.at > 3600) {
    std::cerr << "parade: --at must be between 0 and 3600 seconds\n";
    return 2;
  }
  std::string error;
  // A target that cannot be written is refused before the run, not after it.
  if (!engine::files::CheckReplaceable(o.out, error)) {
    std::cerr << "parade: " << error << "\n";
    return 2;
  }
  std::vector<engine::InputLine> lines;
  if (!o.inputFile.empty() && !LoadInputFile(o.inputFile, lines, error)) {
    std::cerr << "parade: " << error << "\n";
    return 2;
  }
  // Opened before the game boots, because the game's screen size is taken from it below.
  OffscreenView view;
  if (!view.Open(o.width, o.height, o.font, error)) {
    std::cerr << "parade: " << error << "\n";
    return 1;
  }
  Game game;
  GameOptions g = o.game;
  g.headless = true;
  g.screenW = view.width();
  g.screenH = view.height();
  if (!game.Boot(g, error)) {
    std::cerr << "parade: " << error << "\n";
    return 2;
  }
  InputPlayer player(std::move(lines));
  Bot bot;
  // Rounds to the nearest frame: 1.01 s gives 60.6, so 61 frames. With 0 the loop is skipped and
  // the picture shows the game as Boot left it.
  const long frames = std::lround(o.at * 60.0);
  for (long f = 0; f < frames; ++f) {
    // A false here ends the run before this frame is played, yet the picture is still taken.
    if (!player.BeforeFrame(game, f)) break;
    // The bot moves a swipe on by one step per call, so it is called at most once per frame, ahead
    // of the Frame that follows.
    if (o.autoplay && game.screen() == Game::Screen::InGame) bot.BeforeFrame(game);
    game.Frame();
  }
  if (!view.Capture(game, o.out, error)) {
    std::cerr << "parade: " << error << "\n";
    return 2;
  }
  const render::FrameStats& s = view.renderer().stats();
  std::cout << "wrote " << o.out << " (" << view.width() << "x" << view.height() << ", scene "
            << game.eng().activeSceneIndex() << ", " << game.frame() << " frames, " << s.drawCalls
            << " draw calls)\n";
  return 0;
}

}  // namespace app
