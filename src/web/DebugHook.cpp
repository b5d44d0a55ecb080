// Publishing the game's state to window.parade.
#include "web/DebugHook.h"

#include <emscripten/emscripten.h>

#include <nlohmann/json.hpp>

#include "host/Game.h"
#include "platform/core/Engine.h"
#include "platform/widgets/Widgets.h"
#include "ui/InGameUI.h"

// Strings arrive as addresses in wasm memory, hence UTF8ToString; a null pointer arrives as 0 and
// becomes a null error. The paradeOnReady callback runs last, so it sees both fields already set.
EM_JS(void, parade_hook_ready, (int ready, const char* error), {
  const hook = window.parade;
  hook.ready = !!ready;
  hook.error = error ? UTF8ToString(error) : null;
  if (Module.paradeOnReady) Module.paradeOnReady(hook);
});

EM_JS(void, parade_hook_started, (), { window.parade.started = true; });

EM_JS(void, parade_hook_paused, (int paused), { window.parade.paused = !!paused; });

// `restored` is added to a running count, while `lost` replaces the flag: a loss sent as (1, 0)
// and a recovery sent as (0, 1) leave contextLost false and the count one higher.
EM_JS(void, parade_hook_context, (int lost, int restored), {
  const hook = window.parade;
  hook.contextLost = !!lost;
  hook.contextRestores += restored;
});

// The smallest scene scale since the game started is kept too (the browser test's
// floor check).
EM_JS(void, parade_hook_scene, (double scale, int width, int height), {
  const hook = window.parade;
  hook.sceneScale = scale;
  hook.sceneSize = [width, height];
  if (hook.started && (hook.minSceneScale === null || scale < hook.minSceneScale)) hook.minSceneScale = scale;
});

// The last few thousand, for the browser test's processor-time figure.
EM_JS(void, parade_hook_frame_cpu, (double ms), {
  const list = window.parade.frameCpuMs;
  list.push(ms);
  if (list.length > 4000) list.shift();
});

EM_JS(void, parade_hook_counters, (int frames, int rendered, int scene, const char* screen), {
  const hook = window.parade;
  hook.frames = frames;
  hook.rendered = rendered;
  hook.scene = scene;
  hook.screen = UTF8ToString(screen);
});

// Events as JSON objects; the last few hundred are kept, swipes also by direction.
EM_JS(void, parade_hook_event, (const char* json), {
  const hook = window.parade;
  const e = JSON.parse(UTF8ToString(json));
  hook.events.push(e);
  if (hook.events.length > 500) hook.events.shift();
  if (e.type === "swipe") hook.swipes.push(e.dir);
});

EM_JS(void, parade_hook_settings, (const char* json), {
  window.parade.settings = JSON.parse(UTF8ToString(json));
});

// The vibration switch in CSS pixels of the page (its centre and size), from its
// drawing-pixel box with the origin at the canvas's bottom-left; null when hidden.
EM_JS(void, parade_hook_vibration, (int shown, int iconOn, double cx, double cy, double w, double h), {
  const hook = window.parade;
  hook.vibrationIcon = shown ? (iconOn ? "on" : "off") : "";
  const c = document.getElementById("canvas");
  if (!shown || !c || !c.width || !c.height) {
    // An absent canvas or one with a zero side ends here too, before the divisions below.
    hook.vibrationButton = null;
    return;
  }
  const r = c.getBoundingClientRect();
  const kx = r.width / c.width, ky = r.height / c.height;
  hook.vibrationButton = {
    x: r.left + cx * kx, y: r.top + (c.height - cy) * ky, width: w * kx, height: h * ky
  };
});

namespace web {
namespace {

const char* ScreenName(const app::Game& game) {
  switch (game.screen()) {
    case app::Game::Screen::InGame: return "in-game";
    case app::Game::Screen::Win: return "win";
    case app::Game::Screen::Lose: return "lose";
  }
  // Reached only by a value outside the three cases; a Screen added later reads as an empty string
  // until it gets its own case.
  return "";
}

// Puts the event's own fields beside "frame" and "type" in one flat object, so a field with either
// of those names would overwrite it. The end of a pause ramp becomes type "time-scale" with value
// 0.
nlohmann::json EventJson(const engine::Event& e) {
  nlohmann::json j;
  j["frame"] = e.frame;
  j["type"] = std::string(e.type);
  for (const auto& field : e.fields)
    std::visit([&](const auto& v) { j[std::string(field.first)] = v; }, field.second);
  return j;
}

}  // namespace

void DebugHook::Ready(bool ready, const std::string& error) {
  // An empty message is sent as a null pointer, so the page reads null and not "".
  parade_hook_ready(ready ? 1 : 0, error.empty() ? nullptr : error.c_str());
}

void DebugHook::Started() { parade_hook_started(); }

void DebugHook::Paused(bool paused) { parade_hook_paused(paused ? 1 : 0); }

void DebugHook::Context(bool lost, int restored) { parade_hook_context(lost ? 1 : 0, restored); }

void DebugHook::Scene(float scale, int width, int height) { parade_hook_scene(scale, width, height); }

void DebugHook::FrameCpu(double ms) { parade_hook_frame_cpu(ms); }

void DebugHook::Rendered(app::Game& game, long rendered) {
  const engine::Engine& eng = game.eng();
  parade_hook_counters(static_cast<int>(game.frame()), static_cast<int>(rendered),
                       eng.activeSceneIndex(), ScreenName(game));
}

void DebugHook::AfterFrame(app::Game& game, long rendered) {
  engine::Engine& eng = game.eng();
  Rendered(game, rendered);

  // The dumped string is a temporary that lives until the end of this statement, long enough
  // because the JS side parses it during the call.
  for (const engine::Event& e : eng.events.events()) parade_hook_event(EventJson(e).dump().c_str());
  // Must follow the loop: events left in the list would be pushed to the page again next frame.
  eng.events.Clear();
  // The lines were echoed to the console as they were written.
  eng.log.Clear();

  // The flag forces the first send. `settings_` starts empty, so an empty store would otherwise
  // compare equal and not be sent.
  if (!settingsSent_ || eng.settings.values() != settings_) {
    settings_ = eng.settings.values();
    settingsSent_ = true;
    parade_hook_settings(nlohmann::json(settings_).dump().c_str());
  }

  // Looked up anew each frame, so no pointer to the component is held between frames.
  const UI::InGameUI* ui = eng.FindObjectOfType<UI::InGameUI>();
  const engine::Button* b = ui ? ui->vibrationButton : nullptr;
  bool shown = b && b->isActiveAndEnabled();
  engine::Vector2 c(0, 0), size(0, 0);
  if (shown) {
    float s = engine::CanvasScaleFor(eng.screenSize);
    c = engine::CanvasToScreen(b->CanvasPosition(), eng.screenSize);
    // From canvas units to drawing pixels: a side of 100 at canvas scale 1 and s = 2 gives 200.
    // The abs keeps the size positive when a scale is negative.
    size = glm::abs(b->size * b->CanvasScale()) * s;
  }
  // A hidden switch has centre (0, 0), unlike the initial (-1, -1), so the first frame sends it
  // too. The screen size takes part because the same pixel box lands elsewhere on the page when
  // the canvas changes.
  Switch now{shown, ui && ui->VibrationIconOn(), c, size, eng.screenSize};
  // Sent only when it changed (the page's layout follows the screen size).
  if (!(now == switch_)) {
    switch_ = now;
    // c.y counts up from the bottom and the page counts down from the top: on a canvas 1600 pixels
    // high shown at 800 CSS pixels, a centre at 1500 lands (1600 - 1500) * 0.5 = 50 below its top
    // edge.
    parade_hook_vibration(now.shown, now.iconOn, c.x, c.y, size.x, size.y);
  }
}

}  // namespace web
