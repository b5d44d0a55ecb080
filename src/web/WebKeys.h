// The browser's keyboard and gamepads as the game's keys, as on the desktop: the arrows
// and WASD steer, Space and Enter confirm, M switches the sound (Shift+M the music) and
// P pauses (Escape is the browser's own: it leaves the full screen). The Gamepad API
// sends no button events, so the pads are sampled once a frame: the d-pad and the left
// stick steer, the south button confirms, Start pauses.
#pragma once

#include <cstdint>

#include "platform/core/Input.h"

namespace web {

class WebKeys {
 public:
  // Registers the keydown callback; presses then feed `input` between frames.
  void Attach(engine::KeyInput& input);
  // Before each game frame: the first connected pad's presses since the last sample.
  void PollGamepads();

  // The game's key for a KeyboardEvent.code; false for a key it leaves to the page.
  static bool KeyOf(const char* code, bool shift, engine::Key& out);

  // Used by the html5 callback.
  bool Down(const char* code, bool shift, bool repeat);

 private:
  engine::KeyInput* input_ = nullptr;
  engine::GamepadKeys pad_;
  bool hadPad_ = false;
};

}  // namespace web
