// Pointer state per frame and the input-file parser of headless runs.
#include "platform/core/Input.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/core/Log.h"

namespace engine {

// Turns raw pointer, keyboard, gamepad and script input into state the game reads frame by frame.
// Pointer changes enter a ring queue here, and PointerInput::BeginFrame takes them out again,
// stopping at the first step worth showing. Key presses gather as bits that KeyInput::BeginFrame
// publishes and clears, and GamepadKeys feeds that same collector by comparing a sample with the
// state it kept. The script parser stands apart: it turns text into timed InputLine records and
// plays nothing back itself.
void PointerInput::Push(Change c) {
  // Moves between two steps of the queue add up to one: only the latest counts.
  if (c.kind == Change::Kind::Drag && count_ > 0) {
    // The newest entry sits count_ - 1 places past head_, wrapping at the end: head_ 62 with 5
    // queued gives 66 % 64, slot 2.
    Change& back = queue_[(head_ + count_ - 1) % kQueueSize];
    if (back.kind == Change::Kind::Drag) {
      back.position = c.position;
      return;
    }
  }
  // Dropping the oldest frees the slot the new change takes: with head_ 0 and 64 queued, head_
  // becomes 1, count_ 63, and the write lands on (1 + 63) % 64, slot 0.
  if (count_ == kQueueSize) {
    head_ = (head_ + 1) % kQueueSize;
    --count_;
  }
  queue_[(head_ + count_) % kQueueSize] = c;
  ++count_;
}

void PointerInput::Press(Vector2 p) {
  Push({Change::Kind::Press, p});
  holdingAfterQueue_ = true;
}

void PointerInput::Drag(Vector2 p) {
  // A pointer that is not held only moves (nothing waits to be shown before it).
  if (!holdingAfterQueue_ && count_ == 0) {
    // Not visible through current() until the next BeginFrame copies pos_.
    pos_ = p;
    return;
  }
  Push({Change::Kind::Drag, p});
}

void PointerInput::Release() {
  if (!holdingAfterQueue_) return;
  // The position only fills the field: BeginFrame ignores it for a release, so the pointer goes up
  // wherever the last shown change left it.
  Push({Change::Kind::Release, pos_});
  holdingAfterQueue_ = false;
}

// Consumes queue entries, so it must run once a frame. A press at A, a drag to B and a release
// queued together take three calls: down and held at A, held at B, then up at B with held false.
const Pointer& PointerInput::BeginFrame() {
  current_.down = current_.up = false;
  while (count_ > 0) {
    const Change c = queue_[head_];
    head_ = (head_ + 1) % kQueueSize;
    --count_;
    if (c.kind == Change::Kind::Press) {
      // Shown at its own point; what moved after it waits for the next frame.
      pos_ = c.position;
      holding_ = true;
      current_.down = true;
      break;
    }
    if (c.kind == Change::Kind::Drag) {
      const bool moved = c.position != pos_;
      pos_ = c.position;
      // A held pointer that moved is shown held there for a frame before anything
      // after it (the release above all), so the movement is seen.
      if (holding_ && moved) break;
      // A drag that changes nothing the game could see costs no frame; the next change is looked
      // at straight away.
      continue;
    }
    if (!holding_) continue;  // its press was lost to a full queue
    holding_ = false;
    current_.up = true;
    break;
  }
  current_.held = holding_;
  current_.position = pos_;
  return current_;
}

void KeyInput::Press(Key k, InputSource from) {
  // Count marks the end of the enum and has no bit. Two presses of one key before a frame merge
  // into one bit.
  if (k == Key::Count) return;
  pending_ = static_cast<uint16_t>(pending_ | (1u << static_cast<unsigned>(k)));
  pendingSource_ = from;
}

const Keys& KeyInput::BeginFrame() {
  current_.pressed = pending_;
  // A frame without presses keeps the earlier source.
  if (pending_) source_ = pendingSource_;
  pending_ = 0;
  return current_;
}

bool GamepadKeys::KeyOf(Button b, Key& out) {
  switch (b) {
    case DpadLeft: out = Key::Left; return true;
    case DpadRight: out = Key::Right; return true;
    case DpadUp: out = Key::Up; return true;
    case DpadDown: out = Key::Down; return true;
    case South: out = Key::Confirm; return true;
    case Start: out = Key::Pause; return true;
  }
  return false;
}

void GamepadKeys::Buttons(uint32_t down, KeyInput& into) {
  // Bits set now but not in the last sample: 1 followed by 17 leaves 16, so only South is pressed
  // while the held DpadLeft stays quiet.
  const uint32_t went = down & ~buttons_;
  buttons_ = down;
  for (uint32_t bit = 1; bit <= Start; bit <<= 1) {
    Key k;
    if ((went & bit) && KeyOf(static_cast<Button>(bit), k)) into.Press(k, InputSource::Gamepad);
  }
}

void GamepadKeys::Stick(float x, float y, KeyInput& into) {
  // A NaN in x would fail the `reach <= kStickPush` test below and pass for a push.
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  const float ax = std::fabs(x), ay = std::fabs(y);
  const float reach = std::max(ax, ay);
  // The gap between the two limits stops a stick trembling near one of them from repeating: 0.6
  // presses, 0.4 and 0.6 do nothing, 0.2 rearms, and the next 0.6 presses again.
  if (stickOut_) {
    if (reach < kStickRest) stickOut_ = false;
    return;
  }
  if (reach <= kStickPush) return;
  stickOut_ = true;
  // The axis pushed further decides: a diagonal push is one move, not two.
  const Key k = ax >= ay ? (x < 0 ? Key::Left : Key::Right) : (y < 0 ? Key::Up : Key::Down);
  into.Press(k, InputSource::Gamepad);
}

// A button still down in the first sample after this counts as newly pressed.
void GamepadKeys::Reset() {
  buttons_ = 0;
  stickOut_ = false;
}

bool KeyOfWord(const std::string& w, Key& out) {
  static const struct { const char* word; Key key; } kWords[] = {
      {"left", Key::Left}, {"right", Key::Right}, {"up", Key::Up},     {"down", Key::Down},
      {"space", Key::Confirm}, {"m", Key::Sound}, {"escape", Key::Back}, {"p", Key::Pause},
  };
  for (const auto& k : kWords)
    if (w == k.word) {
      out = k.key;
      return true;
    }
  return false;
}

// Goes through the button rather than straight to a key, so scripts follow the same mapping as a
// real pad: "south" gives Confirm.
bool PadKeyOfWord(const std::string& w, Key& out) {
  static const struct { const char* word; GamepadKeys::Button button; } kWords[] = {
      {"left", GamepadKeys::DpadLeft}, {"right", GamepadKeys::DpadRight}, {"up", GamepadKeys::DpadUp},
      {"down", GamepadKeys::DpadDown}, {"south", GamepadKeys::South},     {"start", GamepadKeys::Start},
  };
  for (const auto& k : kWords)
    if (w == k.word) return GamepadKeys::KeyOf(k.button, out);
  return false;
}

namespace {
bool ParseNumber(const std::string& s, double& out) {
  // strtod would leave `end` on the terminator of an empty string, which the last check would
  // accept as 0.
  if (s.empty()) return false;
  // strtod sets errno on a range error but never clears it, so an old value would fail a good
  // number. Trailing text fails too: "12px" stops at the p.
  errno = 0;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return errno == 0 && end && *end == '\0' && std::isfinite(out);
}
}  // namespace

// All or nothing: the first bad line empties `out`. `error` is written only on failure.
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
    // A # starts a comment even inside a word. Blank and comment lines are skipped yet still
    // counted, so reported numbers match the file.
    size_t hash = raw.find('#');
    if (hash != std::string::npos) raw = raw.substr(0, hash);
    std::istringstream words(raw);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    InputLine l;
    l.line = lineNo;
    if (!ParseNumber(w[0], l.time) || l.time < 0) return fail("bad time \"" + w[0] + "\"");
    // Equal times pass, so several actions can share one moment and keep their file order.
    if (l.time < last) return fail("time " + w[0] + " is before the line above");
    last = l.time;
    if (w.size() < 2) return fail("missing action after the time");
    const std::string& a = w[1];
    auto xy = [&]() {
      double x, y;
      // The word count is tested first, which keeps w[2] and w[3] from being read when they do not
      // exist.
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
    } else if (a == "key") {
      if (w.size() != 3 || !KeyOfWord(w[2], l.key))
        return fail("key needs left, right, up, down, space, m, escape or p");
      l.kind = InputLine::Kind::Key;
      l.word = w[2];
    } else if (a == "pad") {
      if (w.size() != 3 || !PadKeyOfWord(w[2], l.key))
        return fail("pad needs left, right, up, down, south or start");
      l.kind = InputLine::Kind::Pad;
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
