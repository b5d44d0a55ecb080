// `parade play`: the window, its GL context and the main loop. Without a display it
// says so in one line and plays a headless demo level with the bot instead.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/AppCommands.h"
#include "app/Offscreen.h"
#include "players/Bot.h"
#include "host/ContentWatch.h"
#include "host/ScreenNotice.h"
#include "players/HeadlessDemo.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#ifdef PARADE_HAS_OPENAL
#include "platform/audio/openal/OpenAlOutput.h"
#endif
#include "platform/widgets/Widgets.h"
#include "render/DynamicResolution.h"
#include "render/GlContext.h"
#include "render/KeyMapping.h"
#include "render/PointerMapping.h"
#include "render/Renderer.h"

namespace app {
namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

// A real display: SDL video starts and its driver is not one of the windowless ones.
bool HaveDisplay() {
#if defined(__linux__) && !defined(__ANDROID__)
  // Without X11 or Wayland there is nothing to probe (and probing prints noise).
  if (!SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY"))
    return false;
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  std::string driver = render::VideoDriverName();
  bool real = driver != "offscreen" && driver != "dummy" && driver != "evdev";
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return real;
}

// The player sees warnings and errors on stderr: those of the boot (a settings file set
// aside) now, the rest as they come.
void EchoWarnings(Game& game) {
  engine::Log& log = game.eng().log;
  for (const engine::LogLine& l : log.lines())
    if (l.level != engine::LogLevel::Info)
      std::cerr << "parade: " << engine::LogLevelName(l.level) << ": " << engine::Printable(l.text) << "\n";
  log.SetEcho(true, engine::LogLevel::Warning, "parade: ");
}

int PlayHeadless(const PlayOptions& o, Game& game) {
  std::cout << "parade: no display found; playing a headless demo of the level instead\n";
  GameOptions g = o.game;
  g.headless = true;
  OffscreenView view;
  std::string error, viewError;
  bool haveView = view.Open(o.width, o.height, o.font, viewError);
  if (haveView) {
    g.screenW = view.width();
    g.screenH = view.height();
  }
  if (!game.Boot(g, error)) {
    std::cerr << "parade: " << error << "\n";
    return 2;
  }
  EchoWarnings(game);
  // The bot's play is a demo, not the player's: it starts from the stored progress and
  // changes none of it.
  game.eng().settings.KeepInMemory();
  DemoSummary s = PlayDemo(game);
  std::string shot;
  if (haveView) {
    shot = (o.game.dataDir.empty() ? std::string(".") : o.game.dataDir) + "/demo-last-frame.png";
    if (!view.Capture(game, shot, viewError)) shot.clear();
  }
  game.Quit();
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", s.seconds);
  std::cout << "level " << s.level << ": " << s.outcome << ", hearts earned " << s.hearts << ", "
            << seconds << " s; last frame: " << (shot.empty() ? "(none: " + viewError + ")" : shot)
            << "\n";
  return 0;
}

// The demo mode's end-screen tap: the one active button, tapped as a player would.
void PressEndScreenButton(Game& game) {
  engine::Button* button = nullptr;
  game.eng().ForEachOfType<engine::Button>([&](engine::Button* b) {
    if (!button && b->enabled()) button = b;
  });
  if (button) game.Click(button->gameObject().name());
}

void SleepUntil(Uint64 deadline) {
  const Uint64 freq = SDL_GetPerformanceFrequency();
  for (;;) {
    Uint64 now = SDL_GetPerformanceCounter();
    if (now >= deadline) return;
    double ms = static_cast<double>(deadline - now) * 1000.0 / static_cast<double>(freq);
    // Sleep most of the wait, spin the last millisecond for an even pace.
    if (ms > 1.5) SDL_Delay(static_cast<Uint32>(ms - 1.0));
  }
}

}  // namespace

int RunPlay(const PlayOptions& o) {
#ifdef PARADE_HAS_OPENAL
  // Made before the game, so it outlives the engine that pumps it; opened further down.
  engine::OpenAlOutput audio;
#endif
  Game game;
  std::string error;
  // A data folder another copy is using is refused before a window or a sound device opens.
  if (!o.game.dataDir.empty() && !game.LockDataFolder(o.game.dataDir, error)) {
    std::cerr << "parade: " << error << "\n";
    return 2;
  }
  // PARADE_PLAY_WINDOW=1 keeps the window loop even on a windowless driver, so the
  // loop itself can be run offscreen.
  const bool forceWindow = SDL_getenv("PARADE_PLAY_WINDOW") != nullptr;
  if (!forceWindow && !HaveDisplay()) return PlayHeadless(o, game);

  // Touches arrive as finger events only; no synthetic mouse to filter twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  render::GlContext context;
  render::ContextOptions co;
  co.width = o.width;
  co.height = o.height;
  if (!context.Create(co, error)) {
    std::cerr << "parade: " << error << "; playing a headless demo instead\n";
    return PlayHeadless(o, game);
  }
  render::Renderer renderer;
  if (!renderer.Init(context, o.font, error)) {
    std::cerr << "parade: " << error << "\n";
    return 1;
  }
  if (!renderer.fontMessage().empty()) std::cerr << "parade: " << renderer.fontMessage() << "\n";

  glm::vec2 drawable = context.drawableSize();
#ifdef PARADE_HAS_OPENAL
  std::string audioError;
  const bool haveAudio = audio.Open(audioError);
  if (!haveAudio) std::cerr << "parade: " << audioError << "; playing without sound\n";
#else
  const bool haveAudio = false;
#endif
  GameOptions g = o.game;
  g.headless = false;
  g.renderAudio = haveAudio;
  g.screenW = static_cast<int>(drawable.x);
  g.screenH = static_cast<int>(drawable.y);
  if (!game.Boot(g, error)) {
    std::cerr << "parade: " << error << "\n";
    return 2;
  }
  EchoWarnings(game);
  // A player's session can run for hours: keep no record of its events.
  game.eng().events.SetEnabled(false);
#ifdef PARADE_HAS_OPENAL
  if (haveAudio) game.eng().audio().SetOutput(&audio);
#endif
  render::PointerMapping pointer;
  pointer.SetSizes(context.windowSize(), drawable);
  // Gamepads are a bonus: without the subsystem the game plays with keys and the mouse.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    std::cerr << "parade: no gamepads (" << SDL_GetError() << ")\n";
  render::KeyMapping keys;
  Bot bot;
  std::unique_ptr<ContentWatch> watch;
  if (o.watch) {
    watch = std::make_unique<ContentWatch>(game.content().dir());
    std::cout << "parade: watching " << game.content().dir() << " for changes\n";
  }
  SaveFailureNotice saveNotice;
  int endFrames = 0;
  int titledScene = -1;
  // The scene's resolution follows the frame time, as in the browser.
  render::DynamicResolution resolution;
  int presented = 0;

  const Uint64 freq = SDL_GetPerformanceFrequency();
  const Uint64 frameTicks = static_cast<Uint64>(static_cast<double>(freq) * kFrameSeconds);
  Uint64 last = SDL_GetPerformanceCounter();
  bool running = true;
  while (running) {
    const Uint64 start = SDL_GetPerformanceCounter();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) running = false;
      // Escape pauses; the game asks to quit at a second one (eng.quitRequested).
      keys.Handle(e, game.eng().keyInput);
      // Minimised or hidden, the game is out of sight: its sound stops until it returns.
      if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                                        e.window.event == SDL_WINDOWEVENT_HIDDEN))
        game.eng().audio().SetPaused(true);
      if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_RESTORED ||
                                        e.window.event == SDL_WINDOWEVENT_SHOWN))
        game.eng().audio().SetPaused(false);
      if (e.type == SDL_APP_WILLENTERBACKGROUND) game.eng().audio().SetPaused(true);
      if (e.type == SDL_APP_DIDENTERFOREGROUND) game.eng().audio().SetPaused(false);
      if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                        e.window.event == SDL_WINDOWEVENT_RESIZED)) {
        drawable = context.drawableSize();
        pointer.SetSizes(context.windowSize(), drawable);
        resolution.Reset();
      }
      if (!o.autoplay) pointer.Handle(e, game.eng().pointerInput);
    }
    if (!running) break;

    engine::Engine& eng = game.eng();
    // The camera's aspect follows from the drawable size; swipes and the canvas too.
    eng.screenSize = engine::Vector2(drawable.x, drawable.y);
    if (o.autoplay) {
      if (game.screen() == Game::Screen::InGame) {
        endFrames = 0;
        bot.BeforeFrame(game);
      } else if (++endFrames == 120) {
        PressEndScreenButton(game);
      }
    }
    // Four looks a second: an edit shows within a second of being saved.
    if (watch && game.frame() % 15 == 0 && watch->Check(game)) {
      if (watch->message().empty()) std::cout << "parade: reloaded level " << eng.activeSceneIndex() << "\n";
      else std::cerr << "parade: refused: " << watch->message() << "\n";
      bot.OnSceneLoaded();
    }
    const double interval = static_cast<double>(start - last) / static_cast<double>(freq);
    const double dt = std::min(0.1, interval);
    last = start;
    resolution.AddFrame(static_cast<float>(interval * 1000.0));
    renderer.SetSceneScale(resolution.scale());
    game.Frame(static_cast<float>(dt > 0 ? dt : kFrameSeconds));
    saveNotice.AfterFrame(eng);
    if (eng.quitRequested) running = false;

    if (eng.activeSceneIndex() != titledScene) {
      titledScene = eng.activeSceneIndex();
      std::string title = "Present Parade - level " + std::to_string(titledScene);
      SDL_SetWindowTitle(context.window(), title.c_str());
    }
    renderer.Render(eng, static_cast<int>(drawable.x), static_cast<int>(drawable.y));
    context.Swap();
    if (o.quitAfterFrames > 0) {
      // Launch timing: the line goes out as soon as the first frame is on screen.
      if (++presented == 1) std::cout << "parade: first frame presented" << std::endl;
      if (presented >= o.quitAfterFrames) running = false;
    }
    // Vsync paces most screens; the sleep covers the rest (and faster refresh rates).
    SleepUntil(start + frameTicks);
  }
  game.Quit();
  game.eng().audio().SetOutput(nullptr);
  return 0;
}

}  // namespace app
