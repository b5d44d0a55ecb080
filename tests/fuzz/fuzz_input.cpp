// Fuzzes the input-file parser of headless runs. Besides "no crash": an accepted file
// gives lines in file order with times that never decrease, finite and not negative,
// and each line's words fit its action; a refusal names its line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/Input.h"

namespace {
[[noreturn]] void Broken(const char* what, const std::string& detail) {
  std::fprintf(stderr, "invariant broken: %s: %s\n", what, detail.c_str());
  std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<engine::InputLine> lines;
  std::string error;
  if (!engine::ParseInputScript(text, lines, error)) {
    if (error.rfind("input line ", 0) != 0) Broken("a refusal does not name its line", error);
    if (!lines.empty()) Broken("a refused file left lines behind", error);
    return 0;
  }
  double last = 0;
  int lastLine = 0;
  for (const engine::InputLine& l : lines) {
    if (!std::isfinite(l.time) || l.time < last) Broken("time out of order", text);
    if (l.line <= lastLine) Broken("line numbers out of order", text);
    using K = engine::InputLine::Kind;
    if (l.kind == K::Swipe && l.word != "left" && l.word != "right" && l.word != "up" && l.word != "down")
      Broken("swipe with an unknown direction", l.word);
    if (l.kind == K::Click && l.word.empty()) Broken("click without a widget", text);
    if ((l.kind == K::Press || l.kind == K::Drag) && (!std::isfinite(l.x) || !std::isfinite(l.y)))
      Broken("pointer position is not a finite number", text);
    last = l.time;
    lastLine = l.line;
  }
  return 0;
}
