// The primary pointer as the game reads it, and the scripted input of headless runs.
#pragma once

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

// Feeds pointer changes into the frame; the app (SDL) and the input script both use it.
class PointerInput {
 public:
  void Press(Vector2 p);
  void Drag(Vector2 p);
  void Release();
  // Called by the engine at the start of a frame: publishes the frame's state.
  const Pointer& BeginFrame();
  const Pointer& current() const { return current_; }

 private:
  Pointer current_;
  bool pendingDown_ = false, pendingUp_ = false, holding_ = false;
  Vector2 pos_{0, 0};
};

struct InputLine {
  enum class Kind { Swipe, Press, Drag, Release, Click, Quit } kind;
  double time = 0;
  std::string word;  // swipe direction or widget name
  float x = 0, y = 0;
  int line = 0;
};

// Parses an input file. On error returns false and sets `error` to
// "input line N: what is wrong".
bool ParseInputScript(const std::string& text, std::vector<InputLine>& out, std::string& error);

}  // namespace engine
