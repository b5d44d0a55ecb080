// The game in a browser: the page's canvas, its WebGL2 context and the main loop on
// the browser's animation frame. The engine and the game are the desktop ones; only
// the window, the pointer, the haptics and the settings' durability are the page's.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/core/Game.h"
#include "platform/Engine.h"
#include "platform/Widgets.h"
#include "platform/openal/OpenAlOutput.h"
#include "render/GlContext.h"
#include "render/Renderer.h"
#include "web/DebugHook.h"
#include "web/FramePacer.h"
#include "web/WebCanvas.h"
#include "web/WebHaptics.h"
#include "web/WebPointer.h"
#include "web/WebStorage.h"

namespace web {
namespace {

// Packed with the build (cmake/web.cmake, --preload-file).
constexpr const char* kContentDir = "/content";
constexpr const char* kFontFile = "/fonts/DejaVuSans-Bold.ttf";

// The ?seed=N of the page's address (tests pin it), else the desktop's default.
uint64_t SeedFromPage(uint64_t fallback) {
  const char* s = emscripten_run_script_string(
      "(new URLSearchParams(location.search).get('seed') || '').replace(/[^0-9]/g, '').slice(0, 19)");
  if (!s || !*s) return fallback;
  return std::strtoull(s, nullptr, 10);
}

class WebApp {
 public:
  bool Init(std::string& error);
  void Tick();
  // The tap on the page's start overlay.
  void Start();
  // The page is being hidden or closed: what a clean quit saves, saved now, and the
  // sound suspended.
  void Hidden();
  // The page is back in view: the sound goes on.
  void Visible();

 private:
  void Draw();

  render::GlContext context_;
  render::Renderer renderer_;
  // Before the game: it outlives the engine that pumps it.
  engine::OpenAlOutput audio_;
  app::Game game_;
  WebPointer pointer_;
  WebStorage storage_{std::string(kDataDir) + "/settings.json"};
  DebugHook hook_;
  FramePacer pacer_;
  bool started_ = false;
  bool dirty_ = true;  // something to draw while waiting for the tap
  long rendered_ = 0;
};

bool WebApp::Init(std::string& error) {
  FitCanvas();
  if (!context_.Create(render::ContextOptions{}, error)) return false;
  if (!renderer_.Init(context_, kFontFile, error)) return false;
  if (!renderer_.fontMessage().empty()) std::fprintf(stderr, "parade: %s\n", renderer_.fontMessage().c_str());

  // A boot that sets a corrupt settings file aside changes the folder: noticed below.
  storage_.Mark();
  glm::vec2 pixels = CanvasPixelSize();
  app::GameOptions g;
  g.contentDir = kContentDir;
  g.dataDir = kDataDir;
  g.headless = false;
  g.renderAudio = true;
  g.seed = SeedFromPage(g.seed);
  g.screenW = static_cast<int>(pixels.x);
  g.screenH = static_cast<int>(pixels.y);
  if (!game_.Boot(g, error)) return false;
  engine::Engine& eng = game_.eng();
  eng.SetHaptics(std::make_unique<WebHaptics>());
  eng.log.SetEcho(true);
  // One frame now, so the level behind the start overlay has started (shelves filled,
  // the crowd placed); the game then waits for the tap.
  game_.Frame(1.0f / 60.0f);
  storage_.SyncIfChanged();
  hook_.AfterFrame(game_, rendered_);
  return true;
}

void WebApp::Start() {
  if (started_) return;
  started_ = true;
  // Browsers refuse sound before a gesture: the device's audio context is made here,
  // inside the tap's own handler, so it starts running.
  std::string error;
  if (audio_.Open(error)) game_.eng().audio().SetOutput(&audio_);
  else std::fprintf(stderr, "parade: %s; playing without sound\n", error.c_str());
  pacer_.Reset();
  pointer_.Attach(game_.eng().pointerInput);
  DebugHook::Started();
}

void WebApp::Hidden() {
  game_.eng().audio().SetPaused(true);
  game_.Quit();
  storage_.SyncIfChanged();
}

void WebApp::Visible() { game_.eng().audio().SetPaused(false); }

void WebApp::Draw() {
  glm::vec2 pixels = CanvasPixelSize();
  renderer_.Render(game_.eng(), static_cast<int>(pixels.x), static_cast<int>(pixels.y));
  ++rendered_;
}

void WebApp::Tick() {
  double dt = 0;
  if (!pacer_.Due(emscripten_get_now(), dt)) return;
  engine::Engine& eng = game_.eng();
  if (FitCanvas()) dirty_ = true;
  // The camera's aspect, the swipe thresholds and the canvas follow the drawing size.
  glm::vec2 pixels = CanvasPixelSize();
  eng.screenSize = engine::Vector2(pixels.x, pixels.y);
  if (!started_) {
    if (dirty_) {
      Draw();
      dirty_ = false;
      hook_.Rendered(game_, rendered_);
    }
    return;
  }
  game_.Frame(static_cast<float>(dt));
  storage_.SyncIfChanged();
  Draw();
  hook_.AfterFrame(game_, rendered_);
}

WebApp* g_app = nullptr;

void TickApp() { g_app->Tick(); }

}  // namespace
}  // namespace web

extern "C" {

EMSCRIPTEN_KEEPALIVE void parade_web_start() {
  if (web::g_app) web::g_app->Start();
}

EMSCRIPTEN_KEEPALIVE void parade_web_hidden() {
  if (web::g_app) web::g_app->Hidden();
}

EMSCRIPTEN_KEEPALIVE void parade_web_visible() {
  if (web::g_app) web::g_app->Visible();
}

}  // extern "C"

int main() {
  // Lives as long as the page: the main loop outlives main().
  auto* app = new web::WebApp;
  std::string error;
  if (!app->Init(error)) {
    std::fprintf(stderr, "parade: %s\n", error.c_str());
    web::DebugHook::Ready(false, error);
    return 0;
  }
  web::g_app = app;
  web::DebugHook::Ready(true, "");
  emscripten_set_main_loop(web::TickApp, 0, false);
  return 0;
}
