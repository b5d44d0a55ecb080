// SDL's keyboard and game controllers as the game's keys: the arrows and WASD steer,
// Space and Enter confirm, M switches the sound (Shift+M the music), P pauses and Escape
// (or a phone's back button) goes back. Controllers are opened as they are plugged in
// and closed as they go; the d-pad and the left stick steer, the south button
// confirms, Start pauses. A key held down is pressed once, whatever SDL repeats.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Input.h"

union SDL_Event;
struct _SDL_GameController;

namespace render {

class KeyMapping {
 public:
  KeyMapping() = default;
  KeyMapping(const KeyMapping&) = delete;
  KeyMapping& operator=(const KeyMapping&) = delete;
  // Closes the controllers it opened.
  ~KeyMapping();

  // Feeds a keyboard or controller event into `input`; false for other events.
  bool Handle(const SDL_Event& e, engine::KeyInput& input);
  // The game's key for an SDL key code with its modifiers; false for a key it ignores.
  static bool KeyOf(int32_t sym, uint16_t mod, engine::Key& out);
  size_t controllers() const { return pads_.size(); }

 private:
  struct Pad {
    _SDL_GameController* controller;
    int32_t id;  // the joystick's instance id, which its events carry
    engine::GamepadKeys keys;
    float x = 0, y = 0;  // left stick, -1..1
  };
  Pad* Find(int32_t id);
  std::vector<Pad> pads_;
};

}  // namespace render
