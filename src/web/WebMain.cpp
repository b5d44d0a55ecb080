// The game in a browser: the page's canvas, its WebGL2 context and the main loop on
// the browser's animation frame. The engine and the game are the desktop ones; only
// the window, the pointer, the haptics and the settings' durability are the page's.
// The page may hide (the game and its clocks pause), lose its WebGL context (every GL
// resource is made again when it comes back) and change shape (the safe-area insets
// are read again). The boot runs in the main loop's first ticks, a short step each, and
// the game stands still for good once another tab takes the progress over.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "players/Bot.h"
#include "host/Game.h"
#include "host/Simulate.h"
#include "crowd/Crowd.h"
#include "characters/Child.h"
#include "platform/core/Engine.h"
#include "platform/widgets/Widgets.h"
#include "platform/audio/openal/OpenAlOutput.h"
#include "render/DynamicResolution.h"
#include "render/GlContext.h"
#include "render/Renderer.h"
#include "web/DebugHook.h"
#include "web/FramePacer.h"
#include "web/WebCanvas.h"
#include "web/WebHaptics.h"
#include "web/WebKeys.h"
#include "web/WebPointer.h"
#include "web/WebStorage.h"

// The settings file's new text to the page, which stores it (web/pre.js).
EM_JS(void, parade_store_settings, (const char* text), {
  if (Module.paradeStore) Module.paradeStore(UTF8ToString(text));
});

namespace web {
namespace {

void StoreSettings(const std::string& text) { parade_store_settings(text.c_str()); }

// Packed with the build (cmake/web.cmake, --preload-file).
constexpr const char* kContentDir = "/content";
constexpr const char* kFontFile = "/fonts/DejaVuSans-Bold.ttf";

// A number from the page's address (?seed=N, ...), digits only; `fallback` when absent.
uint64_t PageNumber(const char* script, uint64_t fallback) {
  const char* s = emscripten_run_script_string(script);
  if (!s || !*s) return fallback;
  return std::strtoull(s, nullptr, 10);
}

// ?seed=N pins the game's random numbers (tests do). ?autoplay=1 hands the pointer to
// the bot and ?speed=N (1 to 8) steps N game frames a drawn frame: for demos and the
// browser test's trips to the end screen.
uint64_t SeedFromPage(uint64_t fallback) {
  return PageNumber("(new URLSearchParams(location.search).get('seed') || '').replace(/[^0-9]/g, '').slice(0, 19)",
                    fallback);
}
bool AutoplayFromPage() {
  return PageNumber("(new URLSearchParams(location.search).get('autoplay') || '').replace(/[^0-9]/g, '').slice(0, 1)",
                    0) == 1;
}
// ?debug=1 shows the debug tools; the system's reduced-motion wish holds until the
// player chooses in the game.
bool DebugFromPage() {
  return PageNumber("(new URLSearchParams(location.search).get('debug') || '').replace(/[^0-9]/g, '').slice(0, 1)",
                    0) == 1;
}
bool SystemPrefersReducedMotion() {
  return PageNumber("(window.matchMedia && matchMedia('(prefers-reduced-motion: reduce)').matches) ? '1' : ''", 0) == 1;
}
int SpeedFromPage() {
  uint64_t n = PageNumber("(new URLSearchParams(location.search).get('speed') || '').replace(/[^0-9]/g, '').slice(0, 1)", 1);
  return static_cast<int>(std::clamp<uint64_t>(n, 1, 8));
}

// The page's safe-area insets (env(safe-area-inset-*), measured by web/index.html) in
// drawing pixels.
engine::ScreenInsets SafeInsets() {
  double px[4] = {0, 0, 0, 0};
  EM_ASM({
    const s = window.paradeSafeArea ? window.paradeSafeArea() : null;
    if (!s) return;
    HEAPF64[($0 >> 3) + 0] = s.left;
    HEAPF64[($0 >> 3) + 1] = s.right;
    HEAPF64[($0 >> 3) + 2] = s.bottom;
    HEAPF64[($0 >> 3) + 3] = s.top;
  }, px);
  glm::vec2 css = CanvasCssSize(), pixels = CanvasPixelSize();
  float kx = css.x > 0 ? pixels.x / css.x : 1, ky = css.y > 0 ? pixels.y / css.y : 1;
  engine::ScreenInsets in;
  in.left = static_cast<float>(px[0]) * kx;
  in.right = static_cast<float>(px[1]) * kx;
  in.bottom = static_cast<float>(px[2]) * ky;
  in.top = static_cast<float>(px[3]) * ky;
  return in;
}

// Every child of the crowd has reached its point: the level looks as it will play.
bool CrowdPlaced(engine::Engine& eng) {
  const Crowd* crowd = eng.FindObjectOfType<Crowd>();
  if (!crowd) return true;
  for (const ::Child* c : crowd->Childs())
    if (glm::length(c->transform().localPosition()) > 0.01f) return false;
  return true;
}

// Game frames run before the first picture, at most, while the crowd takes its places.
constexpr int kPlacingFrames = 90;
// Sounds synthesised per boot tick.
constexpr size_t kSoundsPerTick = 1;

class WebApp {
 public:
  // One step of the boot, or one animation frame of the game; true when it stepped
  // the game (what the frame's processor time is measured on).
  bool Tick();
  // The progress goes to another tab: what a clean quit saves is saved first when
  // `save`, then the game stands still for good and writes nothing more.
  void Stop(bool save);
  // The tap on the page's start overlay.
  void Start();
  // The page is being hidden or closed: what a clean quit saves, saved now, and the
  // game stands still (the sound suspended) until the page is in view again.
  void Hidden();
  void Visible();
  // The browser took the WebGL context away, or gave it back.
  void ContextLost();
  void ContextRestored();
  // ui.rects of the runner's report, for the page's debug hook.
  std::string UiRects() { return booted() ? app::WidgetRectsJson(game_.eng()) : std::string("{}"); }

 private:
  // The boot's steps, in order, one or more ticks each.
  enum class Boot { Context, Game, Sounds, Placing, Ready, Failed };
  void StepBoot();
  void Fail(const std::string& error);
  bool booted() const { return boot_ == Boot::Sounds || boot_ == Boot::Placing || boot_ == Boot::Ready; }
  bool MakeRenderer(std::string& error);
  void Draw();
  void FollowScreen();

  render::GlContext context_;
  std::unique_ptr<render::Renderer> renderer_;
  render::DynamicResolution resolution_;
  // Before the game: it outlives the engine that pumps it.
  engine::OpenAlOutput audio_;
  app::Game game_;
  app::Bot bot_;
  WebPointer pointer_;
  WebKeys keys_;
  WebStorage storage_{std::string(kDataDir) + "/settings.json", StoreSettings};
  DebugHook hook_;
  FramePacer pacer_;
  Boot boot_ = Boot::Context;
  // The settings store's save count when the file was last compared with the page's copy.
  long syncedSaves_ = -1;
  int placed_ = 0;  // placing frames run
  bool stopped_ = false;
  bool started_ = false;
  bool dirty_ = true;  // something to draw while waiting for the tap
  bool hidden_ = false;
  bool contextLost_ = false;
  bool autoplay_ = false;
  int speed_ = 1;
  long rendered_ = 0;
  double lastDraw_ = -1;  // ms, for the frame intervals that steer the scene's resolution
};

bool WebApp::MakeRenderer(std::string& error) {
  renderer_.reset();  // its GL names belong to the old context: freed before new ones exist
  renderer_ = std::make_unique<render::Renderer>();
  if (!renderer_->Init(context_, kFontFile, error)) return false;
  if (!renderer_->fontMessage().empty()) std::fprintf(stderr, "parade: %s\n", renderer_->fontMessage().c_str());
  return true;
}

// The canvas, the screen the game lays itself out on and the safe area follow the page.
void WebApp::FollowScreen() {
  if (!ScreenMayHaveChanged()) return;
  engine::Engine& eng = game_.eng();
  bool changed = FitCanvas();
  glm::vec2 pixels = CanvasPixelSize();
  if (changed || eng.screenSize != engine::Vector2(pixels.x, pixels.y)) {
    eng.screenSize = engine::Vector2(pixels.x, pixels.y);
    eng.safeInsets = SafeInsets();
    resolution_.Reset();
    dirty_ = true;
  }
}

void WebApp::Fail(const std::string& error) {
  boot_ = Boot::Failed;
  std::fprintf(stderr, "parade: %s\n", error.c_str());
  DebugHook::Ready(false, error);
}

// Short steps, so that no single call runs the boot's long loops: the page stays alive
// between them and a browser engine never sees one long call.
void WebApp::StepBoot() {
  std::string error;
  switch (boot_) {
    case Boot::Context:
      FitCanvas();
      if (!context_.Create(render::ContextOptions{}, error) || !MakeRenderer(error)) return Fail(error);
      autoplay_ = AutoplayFromPage();
      speed_ = SpeedFromPage();
      boot_ = Boot::Game;
      return;
    case Boot::Game: {
      // A boot that sets a corrupt settings file aside changes the folder: noticed below.
      storage_.Mark();
      glm::vec2 pixels = CanvasPixelSize();
      app::GameOptions g;
      g.contentDir = kContentDir;
      g.dataDir = kDataDir;
      g.headless = false;
      // The sounds are synthesised in the next ticks.
      g.renderAudio = false;
      g.seed = SeedFromPage(g.seed);
      g.debugTools = DebugFromPage();
      g.systemPrefersReducedMotion = SystemPrefersReducedMotion();
      g.screenW = static_cast<int>(pixels.x);
      g.screenH = static_cast<int>(pixels.y);
      if (!game_.Boot(g, error)) return Fail(error);
      engine::Engine& eng = game_.eng();
      eng.SetHaptics(std::make_unique<WebHaptics>());
      eng.log.SetEcho(true);
      eng.safeInsets = SafeInsets();
      boot_ = Boot::Sounds;
      return;
    }
    case Boot::Sounds:
      if (game_.eng().audio().RenderPending(kSoundsPerTick)) boot_ = Boot::Placing;
      return;
    case Boot::Placing:
      // Frames before the first picture, so the level behind the start overlay has
      // started (shelves filled) and its crowd stands on its points, not in one heap;
      // the game then waits for the tap.
      game_.Frame(1.0f / 60.0f);
      if (!CrowdPlaced(game_.eng()) && ++placed_ < kPlacingFrames) return;
      storage_.SyncIfChanged();
      hook_.AfterFrame(game_, rendered_);
      boot_ = Boot::Ready;
      DebugHook::Ready(true, "");
      return;
    case Boot::Ready:
    case Boot::Failed:
      return;
  }
}

void WebApp::Start() {
  if (started_ || stopped_ || boot_ != Boot::Ready) return;
  started_ = true;
  // Browsers refuse sound before a gesture: the device's audio context is made here,
  // inside the tap's own handler, so it starts running.
  std::string error;
  if (audio_.Open(error)) game_.eng().audio().SetOutput(&audio_);
  else std::fprintf(stderr, "parade: %s; playing without sound\n", error.c_str());
  pacer_.Reset();
  if (!autoplay_) pointer_.Attach(game_.eng().pointerInput);
  keys_.Attach(game_.eng().keyInput);
  DebugHook::Started();
}

void WebApp::Hidden() {
  hidden_ = true;
  if (stopped_ || !booted()) return;
  game_.eng().audio().SetPaused(true);
  game_.Quit();
  storage_.SyncIfChanged();
  DebugHook::Paused(true);
}

void WebApp::Visible() {
  if (stopped_) return;
  if (booted()) game_.eng().audio().SetPaused(false);
  if (!hidden_) return;
  hidden_ = false;
  // The next frame is one of 1/60 s: the time away never reaches the game's clocks.
  pacer_.Reset();
  lastDraw_ = -1;
  dirty_ = true;
  DebugHook::Paused(false);
}

void WebApp::ContextLost() {
  contextLost_ = true;
  DebugHook::Context(true, 0);
}

void WebApp::ContextRestored() {
  // A context that comes back during the boot's first step is made by that step.
  if (boot_ == Boot::Context || boot_ == Boot::Failed) {
    contextLost_ = false;
    return;
  }
  std::string error;
  if (!MakeRenderer(error)) {
    std::fprintf(stderr, "parade: the WebGL context came back but %s\n", error.c_str());
    DebugHook::Context(true, 0);
    return;
  }
  contextLost_ = false;
  resolution_.Reset();
  pacer_.Reset();
  lastDraw_ = -1;
  dirty_ = true;
  DebugHook::Context(false, 1);
}

void WebApp::Draw() {
  glm::vec2 pixels = CanvasPixelSize();
  renderer_->Render(game_.eng(), static_cast<int>(pixels.x), static_cast<int>(pixels.y));
  ++rendered_;
  const render::FrameStats& s = renderer_->stats();
  DebugHook::Scene(renderer_->sceneScale(), s.sceneWidth, s.sceneHeight);
}

void WebApp::Stop(bool save) {
  if (stopped_) return;
  if (save && booted()) {
    game_.Quit();
    storage_.SyncIfChanged();
  }
  stopped_ = true;
  if (booted()) game_.eng().audio().SetPaused(true);
}

bool WebApp::Tick() {
  // Hidden or without a context the game stands still: nothing to show it on.
  if (stopped_ || hidden_ || contextLost_) return false;
  if (boot_ != Boot::Ready) {
    StepBoot();
    return false;
  }
  double now = emscripten_get_now(), dt = 0;
  if (!pacer_.Due(now, dt)) return false;
  FollowScreen();
  if (!started_) {
    if (dirty_) {
      Draw();
      dirty_ = false;
      hook_.Rendered(game_, rendered_);
    }
    return false;
  }
  if (lastDraw_ >= 0) resolution_.AddFrame(static_cast<float>(now - lastDraw_));
  lastDraw_ = now;
  renderer_->SetSceneScale(resolution_.scale());
  keys_.PollGamepads();
  for (int i = 0; i < speed_; ++i) {
    if (autoplay_ && game_.screen() == app::Game::Screen::InGame) bot_.BeforeFrame(game_);
    game_.Frame(static_cast<float>(dt));
  }
  // Only a save changes the settings file during play: no look at it on other frames.
  if (const long saves = game_.eng().settings.saveAttempts(); saves != syncedSaves_) {
    syncedSaves_ = saves;
    storage_.SyncIfChanged();
  }
  Draw();
  hook_.AfterFrame(game_, rendered_);
  return true;
}

WebApp* g_app = nullptr;

// The game's own work in an animation frame that stepped it (the game frames and the
// frame's GL commands), for the page's processor-time figure.
void TickApp() {
  const double begin = emscripten_get_now();
  if (g_app->Tick()) DebugHook::FrameCpu(emscripten_get_now() - begin);
}

}  // namespace
}  // namespace web

extern "C" {

EMSCRIPTEN_KEEPALIVE void parade_web_start() {
  if (web::g_app) web::g_app->Start();
}

EMSCRIPTEN_KEEPALIVE void parade_web_hidden() {
  if (web::g_app) web::g_app->Hidden();
}

// The interface's boxes as JSON; the text lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* parade_web_ui_rects() {
  static std::string text;
  text = web::g_app ? web::g_app->UiRects() : std::string("{}");
  return text.c_str();
}

EMSCRIPTEN_KEEPALIVE void parade_web_visible() {
  if (web::g_app) web::g_app->Visible();
}

EMSCRIPTEN_KEEPALIVE void parade_web_context_lost() {
  if (web::g_app) web::g_app->ContextLost();
}

EMSCRIPTEN_KEEPALIVE void parade_web_context_restored() {
  if (web::g_app) web::g_app->ContextRestored();
}

// Another tab takes the progress over (save 1: after what a clean quit saves).
EMSCRIPTEN_KEEPALIVE void parade_web_stop(int save) {
  if (web::g_app) web::g_app->Stop(save != 0);
}

}  // extern "C"

int main() {
  // Lives as long as the page: the main loop outlives main(), and boots the game in its
  // first ticks.
  web::g_app = new web::WebApp;
  emscripten_set_main_loop(web::TickApp, 0, false);
  return 0;
}
