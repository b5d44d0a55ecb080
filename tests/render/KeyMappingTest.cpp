// SDL's keyboard and game controllers become the game's keys: arrows and WASD, Space and
// Enter, M and Shift+M, P, Escape; no key repeats; controllers opened as they are
// plugged in (a virtual one here), their d-pad, south button, Start and stick.
#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Input.h"
#include "render/KeyMapping.h"

namespace {

using engine::Key;

// Starts from a zeroed event and fills in just the key symbol, modifiers and repeat flag. With the
// defaults it stands for a first press without modifiers.
SDL_Event KeyDown(SDL_Keycode sym, Uint16 mod = 0, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat;
  return e;
}

// Walks the key numbers from 0 up to Key::Count, so the result is in enum order. Comparing the
// whole list also catches a key pressed in addition to the expected one.
std::vector<Key> Pressed(const engine::Keys& k) {
  std::vector<Key> out;
  for (int i = 0; i < static_cast<int>(Key::Count); ++i)
    if (k.Pressed(static_cast<Key>(i))) out.push_back(static_cast<Key>(i));
  return out;
}

TEST(KeyMapping, KeysMeanWhatTheyDoInTheGame) {
  // An empty list, as for Q, means the event is handled but presses nothing. Control leaves Left
  // as it is, whereas Shift turns M from Sound into Music.
  const struct { SDL_Keycode sym; Uint16 mod; std::vector<Key> keys; } cases[] = {
      {SDLK_LEFT, 0, {Key::Left}},        {SDLK_a, 0, {Key::Left}},    {SDLK_RIGHT, 0, {Key::Right}},
      {SDLK_d, 0, {Key::Right}},          {SDLK_UP, 0, {Key::Up}},     {SDLK_w, 0, {Key::Up}},
      {SDLK_DOWN, 0, {Key::Down}},        {SDLK_s, 0, {Key::Down}},    {SDLK_SPACE, 0, {Key::Confirm}},
      {SDLK_RETURN, 0, {Key::Confirm}},   {SDLK_m, 0, {Key::Sound}},   {SDLK_m, KMOD_LSHIFT, {Key::Music}},
      {SDLK_p, 0, {Key::Pause}},          {SDLK_ESCAPE, 0, {Key::Back}}, {SDLK_AC_BACK, 0, {Key::Back}},
      {SDLK_q, 0, {}},                    {SDLK_LEFT, KMOD_LCTRL, {Key::Left}},
  };
  render::KeyMapping map;
  engine::KeyInput in;
  for (const auto& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.sym));
    EXPECT_TRUE(map.Handle(KeyDown(c.sym, c.mod), in));
    // BeginFrame runs once per case, so a press left over from one case would show up in the next
    // one's list.
    EXPECT_EQ(Pressed(in.BeginFrame()), c.keys);
  }
}

TEST(KeyMapping, AKeyHeldDownIsPressedOnce) {
  render::KeyMapping map;
  engine::KeyInput in;
  map.Handle(KeyDown(SDLK_LEFT), in);
  EXPECT_EQ(Pressed(in.BeginFrame()), std::vector<Key>{Key::Left});
  // No key-up is sent between these events; the repeat flag of 1 alone marks them as the same
  // press.
  for (int i = 0; i < 5; ++i) {
    map.Handle(KeyDown(SDLK_LEFT, 0, 1), in);
    EXPECT_TRUE(Pressed(in.BeginFrame()).empty());
  }
}

// A controller plugged in while the game runs: opened at its "added" event, its
// buttons and stick then read, and closed when it goes.
TEST(KeyMapping, AControllerIsOpenedWhenPluggedInAndClosedWhenItGoes) {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
  render::KeyMapping map;
  engine::KeyInput in;
  auto pump = [&] {
    // Values set on a virtual joystick turn into events at an update, so this must come before the
    // polling loop.
    SDL_GameControllerUpdate();
    SDL_Event e;
    while (SDL_PollEvent(&e)) map.Handle(e, in);
    return Pressed(in.BeginFrame());
  };
  // Empties the queue before the pad is attached.
  pump();
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  // The steps below use SDL's controller button and axis numbers as raw joystick indices, so the
  // pad needs the full range of both.
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "test pad";
  const int device = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(device, 0) << SDL_GetError();
  pump();
  ASSERT_EQ(map.controllers(), 1u);
  // SDL finds a joystick by instance ID only once it is opened, so a non-null result shows that
  // the map opened the pad.
  SDL_Joystick* joy = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
  ASSERT_NE(joy, nullptr);
  // State carries over from step to step: "held" sets the same button again and expects no key,
  // and the stick moving from -30000 to -32000 is still one push. Negative Y is up in SDL. A
  // button or axis of -1 means the step uses the other.
  const struct { const char* what; int button; int axis; Sint16 value; std::vector<Key> keys; } steps[] = {
      {"d-pad left", SDL_CONTROLLER_BUTTON_DPAD_LEFT, -1, 1, {Key::Left}},
      {"held", SDL_CONTROLLER_BUTTON_DPAD_LEFT, -1, 1, {}},
      {"let go", SDL_CONTROLLER_BUTTON_DPAD_LEFT, -1, 0, {}},
      {"south", SDL_CONTROLLER_BUTTON_A, -1, 1, {Key::Confirm}},
      {"start", SDL_CONTROLLER_BUTTON_START, -1, 1, {Key::Pause}},
      {"stick up", -1, SDL_CONTROLLER_AXIS_LEFTY, -30000, {Key::Up}},
      {"stick held up", -1, SDL_CONTROLLER_AXIS_LEFTY, -32000, {}},
      {"stick back", -1, SDL_CONTROLLER_AXIS_LEFTY, 0, {}},
      {"stick right", -1, SDL_CONTROLLER_AXIS_LEFTX, 25000, {Key::Right}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.button >= 0) SDL_JoystickSetVirtualButton(joy, s.button, static_cast<Uint8>(s.value));
    else SDL_JoystickSetVirtualAxis(joy, s.axis, s.value);
    EXPECT_EQ(pump(), s.keys);
  }
  SDL_JoystickDetachVirtual(device);
  // The map learns of the removal from an event, so the count drops only after another pump.
  pump();
  EXPECT_EQ(map.controllers(), 0u);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
