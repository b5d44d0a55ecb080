// Pointer state per frame and the input-file parser of headless runs.
#include "platform/core/Input.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/core/Log.h"

namespace engine {

void PointerInput::Press(Vector2 p) {
  pos_ = p;
  pendingDown_ = true;
  holding_ = true;
}

void PointerInput::Drag(Vector2 p) { pos_ = p; }

void PointerInput::Release() {
  if (!holding_ && !pendingDown_) return;
  pendingUp_ = true;
  holding_ = false;
}

const Pointer& PointerInput::BeginFrame() {
  current_.down = pendingDown_;
  current_.up = pendingUp_;
  // A press and release inside one frame still reads as held for that frame.
  current_.held = holding_ || pendingDown_;
  current_.position = pos_;
  pendingDown_ = pendingUp_ = false;
  return current_;
}

namespace {
bool ParseNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return errno == 0 && end && *end == '\0' && std::isfinite(out);
}
}  // namespace

bool ParseInputScript(const std::string& text, std::vector<InputLine>& out, std::string& error) {
  out.clear();
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  double last = 0;
  auto fail = [&](const std::string& why) {
    // The words quoted back come from the file: never echo its control bytes raw.
    error = "input line " + std::to_string(lineNo) + ": " + Printable(why);
    out.clear();
    return false;
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    size_t hash = raw.find('#');
    if (hash != std::string::npos) raw = raw.substr(0, hash);
    std::istringstream words(raw);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    InputLine l;
    l.line = lineNo;
    if (!ParseNumber(w[0], l.time) || l.time < 0) return fail("bad time \"" + w[0] + "\"");
    if (l.time < last) return fail("time " + w[0] + " is before the line above");
    last = l.time;
    if (w.size() < 2) return fail("missing action after the time");
    const std::string& a = w[1];
    auto xy = [&]() {
      double x, y;
      if (w.size() != 4 || !ParseNumber(w[2], x) || !ParseNumber(w[3], y))
        return fail("\"" + a + "\" needs X Y in pixels");
      // The pointer holds floats: anything past their range is not a screen position.
      if (std::fabs(x) > 1e9 || std::fabs(y) > 1e9) return fail("\"" + a + "\" needs X Y in pixels, not this far off the screen");
      l.x = static_cast<float>(x);
      l.y = static_cast<float>(y);
      return true;
    };
    if (a == "swipe") {
      if (w.size() != 3 || (w[2] != "left" && w[2] != "right" && w[2] != "up" && w[2] != "down"))
        return fail("swipe needs left, right, up or down");
      l.kind = InputLine::Kind::Swipe;
      l.word = w[2];
    } else if (a == "press") {
      l.kind = InputLine::Kind::Press;
      if (!xy()) return false;
    } else if (a == "drag") {
      l.kind = InputLine::Kind::Drag;
      if (!xy()) return false;
    } else if (a == "release") {
      if (w.size() != 2) return fail("release takes no arguments");
      l.kind = InputLine::Kind::Release;
    } else if (a == "click") {
      if (w.size() != 3) return fail("click needs one widget name");
      l.kind = InputLine::Kind::Click;
      l.word = w[2];
    } else if (a == "quit") {
      if (w.size() != 2) return fail("quit takes no arguments");
      l.kind = InputLine::Kind::Quit;
    } else {
      return fail("unknown action \"" + a + "\"");
    }
    out.push_back(std::move(l));
  }
  return true;
}

}  // namespace engine
