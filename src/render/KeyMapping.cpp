// Event translation for KeyMapping.
#include "render/KeyMapping.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace render {

namespace {
// The controller's buttons the game answers, as the sampled-state bits the browser uses.
bool PadButtonOf(uint8_t button, engine::GamepadKeys::Button& out) {
  // A button with no case returns false and leaves `out` unset, so callers must test the result
  // before reading it.
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = engine::GamepadKeys::DpadLeft; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = engine::GamepadKeys::DpadRight; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: out = engine::GamepadKeys::DpadUp; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = engine::GamepadKeys::DpadDown; return true;
    case SDL_CONTROLLER_BUTTON_A: out = engine::GamepadKeys::South; return true;
    case SDL_CONTROLLER_BUTTON_START: out = engine::GamepadKeys::Start; return true;
    default: return false;
  }
}
}  // namespace

KeyMapping::~KeyMapping() {
  // Each entry of `pads_` owns exactly one SDL reference, so one close per entry balances the
  // opens.
  for (Pad& p : pads_) SDL_GameControllerClose(p.controller);
}

// Matches key symbols, not physical positions, so WASD follows the keyboard layout. `out` is
// written only when the result is true.
bool KeyMapping::KeyOf(int32_t sym, uint16_t mod, engine::Key& out) {
  switch (sym) {
    case SDLK_LEFT: case SDLK_a: out = engine::Key::Left; return true;
    case SDLK_RIGHT: case SDLK_d: out = engine::Key::Right; return true;
    case SDLK_UP: case SDLK_w: out = engine::Key::Up; return true;
    case SDLK_DOWN: case SDLK_s: out = engine::Key::Down; return true;
    case SDLK_SPACE: case SDLK_RETURN: case SDLK_KP_ENTER: out = engine::Key::Confirm; return true;
    case SDLK_m: out = (mod & KMOD_SHIFT) ? engine::Key::Music : engine::Key::Sound; return true;
    case SDLK_p: out = engine::Key::Pause; return true;
    case SDLK_ESCAPE: case SDLK_AC_BACK: out = engine::Key::Back; return true;
    default: return false;
  }
}

// The pointer goes into `pads_`, so adding or removing a controller invalidates it; use it within
// one event only.
KeyMapping::Pad* KeyMapping::Find(int32_t id) {
  for (Pad& p : pads_)
    if (p.id == id) return &p;
  return nullptr;
}

// True means the event's type belongs here, even when it pressed nothing, as with an unmapped key
// or a controller that isn't open.
bool KeyMapping::Handle(const SDL_Event& e, engine::KeyInput& input) {
  switch (e.type) {
    case SDL_KEYDOWN: {
      engine::Key k;
      if (!e.key.repeat && KeyOf(e.key.keysym.sym, e.key.keysym.mod, k)) input.Press(k, engine::InputSource::Keyboard);
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      // Sent for the controllers present at start too, and may come twice for one.
      SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
      if (!c) return true;
      // For this event `which` is a device index; later events carry the instance id, so that is
      // what gets stored.
      const int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
      if (Find(id)) {
        SDL_GameControllerClose(c);  // opening again only took one more reference
        return true;
      }
      pads_.push_back({c, id, {}, 0, 0});
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      // Here `which` is already the instance id, unlike in the added event.
      auto it = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == e.cdevice.which; });
      if (it != pads_.end()) {
        SDL_GameControllerClose(it->controller);
        pads_.erase(it);
      }
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN: {
      engine::GamepadKeys::Button b;
      engine::Key k;
      // The order matters: `b` is set only once PadButtonOf succeeds, and `k` only once KeyOf
      // does.
      if (Find(e.cbutton.which) && PadButtonOf(e.cbutton.button, b) && engine::GamepadKeys::KeyOf(b, k))
        input.Press(k, engine::InputSource::Gamepad);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      Pad* p = Find(e.caxis.which);
      if (!p) return true;
      // The raw range is lopsided: -32768 / 32767 falls just below -1, and the clamp brings it
      // back.
      const float v = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
      // An event reports one axis, so the pad remembers the other and Stick gets both.
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) p->x = v;
      else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) p->y = v;
      else return true;
      p->keys.Stick(p->x, p->y, input);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace render
