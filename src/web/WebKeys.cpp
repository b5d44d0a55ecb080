// html5 keyboard callback and Gamepad API sampling for WebKeys.
#include "web/WebKeys.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstring>

// The first connected pad with the standard layout's buttons as GamepadKeys bits (d-pad
// 14, 15, 12, 13; south 0; Start 9) and 64 for "connected"; its left stick into `axes`.
// 0 without a pad.
// A page sees a pad only from its first "gamepadconnected" on (or one there before the
// first sample): until then no frame asks for the pads, as every ask makes a new list.
EM_JS(int, parade_gamepad_sample, (float* axes), {
  if (!Module.paradePads) {
    const there = navigator.getGamepads ? Array.from(navigator.getGamepads()).some((p) => p && p.connected) : false;
    Module.paradePads = { seen: there };
    addEventListener("gamepadconnected", () => { Module.paradePads.seen = true; });
  }
  if (!Module.paradePads.seen) return 0;
  const pads = navigator.getGamepads ? navigator.getGamepads() : [];
  for (const p of pads) {
    if (!p || !p.connected) continue;
    const b = (i) => (p.buttons[i] && (p.buttons[i].pressed || p.buttons[i].value > 0.5)) ? 1 : 0;
    HEAPF32[(axes >> 2) + 0] = Number(p.axes[0]) || 0;
    HEAPF32[(axes >> 2) + 1] = Number(p.axes[1]) || 0;
    return 64 | b(14) | (b(15) << 1) | (b(12) << 2) | (b(13) << 3) | (b(0) << 4) | (b(9) << 5);
  }
  return 0;
});

namespace web {
namespace {

// Returning true keeps the page from scrolling on the arrows and Space.
EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void* user) {
  return static_cast<WebKeys*>(user)->Down(e->code, e->shiftKey, e->repeat) ? EM_TRUE : EM_FALSE;
}

constexpr int kConnected = 64;

}  // namespace

bool WebKeys::KeyOf(const char* code, bool shift, engine::Key& out) {
  static const struct { const char* code; engine::Key key; } kCodes[] = {
      {"ArrowLeft", engine::Key::Left},   {"KeyA", engine::Key::Left},
      {"ArrowRight", engine::Key::Right}, {"KeyD", engine::Key::Right},
      {"ArrowUp", engine::Key::Up},       {"KeyW", engine::Key::Up},
      {"ArrowDown", engine::Key::Down},   {"KeyS", engine::Key::Down},
      {"Space", engine::Key::Confirm},    {"Enter", engine::Key::Confirm},
      {"NumpadEnter", engine::Key::Confirm}, {"KeyP", engine::Key::Pause},
  };
  if (std::strcmp(code, "KeyM") == 0) {
    out = shift ? engine::Key::Music : engine::Key::Sound;
    return true;
  }
  for (const auto& c : kCodes)
    if (std::strcmp(code, c.code) == 0) {
      out = c.key;
      return true;
    }
  return false;
}

bool WebKeys::Down(const char* code, bool shift, bool repeat) {
  engine::Key k;
  if (!input_ || !KeyOf(code, shift, k)) return false;
  if (!repeat) input_->Press(k, engine::InputSource::Keyboard);
  return true;
}

void WebKeys::Attach(engine::KeyInput& input) {
  input_ = &input;
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnKey);
}

void WebKeys::PollGamepads() {
  if (!input_) return;
  float axes[2] = {0, 0};
  const int state = parade_gamepad_sample(axes);
  if (!(state & kConnected)) {
    // Gone: a pad plugged in again starts with nothing held.
    if (hadPad_) pad_.Reset();
    hadPad_ = false;
    return;
  }
  hadPad_ = true;
  pad_.Buttons(static_cast<uint32_t>(state & ~kConnected), *input_);
  pad_.Stick(axes[0], axes[1], *input_);
}

}  // namespace web
