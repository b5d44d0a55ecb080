// The primary pointer as the game reads it, and the scripted input of headless runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

// Pointer state of one frame; position in pixels, origin bottom-left.
struct Pointer {
  bool down = false;  // went down this frame
  bool held = false;
  bool up = false;    // went up this frame
  Vector2 position{0, 0};
};

// Feeds pointer changes into the frame; the app (SDL), the browser and the input script
// use it. Changes wait in a queue between frames and are shown to the game one step a
// frame: a press at its own point, then the held pointer at its latest position, then
// the release, so a flick whose moves arrive together with its press or its release
// still reaches the swipe detector whole. A frame with nothing queued keeps the state.
class PointerInput {
 public:
  void Press(Vector2 p);
  void Drag(Vector2 p);
  void Release();
  // Called by the engine at the start of a frame: publishes the frame's state.
  const Pointer& BeginFrame();
  const Pointer& current() const { return current_; }

 private:
  struct Change {
    enum class Kind : uint8_t { Press, Drag, Release } kind;
    Vector2 position;
  };
  void Push(Change c);
  // Room for many gestures in one frame; past it the oldest change goes, and the
  // reading side makes sense of whatever is left.
  static constexpr size_t kQueueSize = 64;
  Change queue_[kQueueSize]{};
  size_t head_ = 0, count_ = 0;
  // Whether the pointer is held once every queued change has been shown: presses and
  // releases are taken in against it.
  bool holdingAfterQueue_ = false;
  // The published side: held, at pos_.
  bool holding_ = false;
  Vector2 pos_{0, 0};
  Pointer current_;
};

// Keys and gamepad buttons by what they do in the game, whichever key or button it was.
enum class Key : uint8_t {
  Left,     // arrow left, A, d-pad left, the left stick pushed left
  Right,
  Up,
  Down,
  Confirm,  // Space, Enter, the pad's south button
  Sound,    // M
  Music,    // Shift+M
  Pause,    // P, the pad's Start
  Back,     // Escape, a phone's back button
  Count
};
// Where the latest press came from: the hints name keys while it is not the pointer.
enum class InputSource : uint8_t { Pointer, Keyboard, Gamepad };

// The keys pressed in one frame. A key held down is pressed once: the edges of the
// program (SDL, the browser, the input script) pass on no repeats.
struct Keys {
  uint16_t pressed = 0;  // a bit per Key
  bool Pressed(Key k) const { return (pressed >> static_cast<unsigned>(k)) & 1u; }
  bool Any() const { return pressed != 0; }
};

class KeyInput {
 public:
  void Press(Key k, InputSource from);
  // Called by the engine at the start of a frame: the presses since the last one.
  const Keys& BeginFrame();
  const Keys& current() const { return current_; }
  // Where this frame's presses came from (the latest one, when they differ).
  InputSource source() const { return source_; }

 private:
  uint16_t pending_ = 0;
  InputSource pendingSource_ = InputSource::Keyboard;
  InputSource source_ = InputSource::Keyboard;
  Keys current_;
};

// A gamepad read as keys: its buttons' presses (from a state sampled each frame, as the
// browser gives it) and its left stick as the d-pad, one move per push: a push past
// kStickPush presses its direction once, and the stick must come back inside
// kStickRest before the next push counts.
class GamepadKeys {
 public:
  // Stick axes run -1..1, x to the right, y downward (as both SDL and browsers give it).
  static constexpr float kStickPush = 0.5f;
  static constexpr float kStickRest = 0.3f;
  // Bits of a sampled button state.
  enum Button : uint32_t { DpadLeft = 1, DpadRight = 2, DpadUp = 4, DpadDown = 8, South = 16, Start = 32 };
  static bool KeyOf(Button b, Key& out);

  // A sampled state: presses the buttons that went down since the last sample.
  void Buttons(uint32_t down, KeyInput& into);
  void Stick(float x, float y, KeyInput& into);
  // The pad went away: nothing of it is held any more.
  void Reset();

 private:
  uint32_t buttons_ = 0;
  bool stickOut_ = false;
};

struct InputLine {
  enum class Kind { Swipe, Press, Drag, Release, Click, Key, Pad, Quit } kind;
  double time = 0;
  std::string word;  // swipe direction, widget name, or the key or pad button's word
  // A key or pad line: what it presses.
  Key key = Key::Count;
  float x = 0, y = 0;
  int line = 0;
};

// Parses an input file. On error returns false and sets `error` to
// "input line N: what is wrong".
// The words of `key` and `pad` lines: `key left|right|up|down|space|m|escape|p`,
// `pad left|right|up|down|south|start`. False for a word that is none of them.
bool KeyOfWord(const std::string& word, Key& out);
bool PadKeyOfWord(const std::string& word, Key& out);

bool ParseInputScript(const std::string& text, std::vector<InputLine>& out, std::string& error);

}  // namespace engine
