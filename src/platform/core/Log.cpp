// Debug log lines, kept for tests and the headless report.
#include "platform/core/Log.h"

#include <cstdio>

namespace engine {

const char* LogLevelName(LogLevel l) {
  switch (l) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

namespace {
// Length of the well-formed UTF-8 sequence of a printable character at `s[i]`, or 0.
size_t PrintableSequence(std::string_view s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (c >= 0x20 && c < 0x7f) return 1;
  size_t n = 0;
  unsigned cp = 0;
  if (c >= 0xc2 && c <= 0xdf) n = 2, cp = c & 0x1f;
  else if (c >= 0xe0 && c <= 0xef) n = 3, cp = c & 0x0f;
  else if (c >= 0xf0 && c <= 0xf4) n = 4, cp = c & 0x07;
  else return 0;
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    const unsigned char d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xc0) != 0x80) return 0;
    cp = (cp << 6) | (d & 0x3f);
  }
  // Overlong forms, surrogates, past U+10FFFF, and the C1 controls (a terminal may act
  // on them as it does on ESC).
  const unsigned least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < least[n] || (cp >= 0xd800 && cp <= 0xdfff) || cp > 0x10ffff || (cp >= 0x80 && cp < 0xa0)) return 0;
  return n;
}
}  // namespace

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (size_t n = PrintableSequence(text, i)) {
      out.append(text.substr(i, n));
      i += n;
      continue;
    }
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(text[i]));
    out += hex;
    ++i;
  }
  return out;
}

void Log::Write(LogLevel level, std::string_view text) {
  // A runaway message loop must not eat the memory: keep the first 20000 lines.
  if (lines_.size() < 20000) lines_.push_back({frame_, level, std::string(text)});
  if (!echo_ || static_cast<int>(level) < static_cast<int>(echoLeast_)) return;
  const std::string shown = Printable(text);
  if (echoPrefix_.empty()) std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), shown.c_str());
  else std::fprintf(stderr, "%s%s: %s\n", echoPrefix_.c_str(), LogLevelName(level), shown.c_str());
}

int Log::Count(std::string_view text) const {
  int n = 0;
  for (auto& l : lines_)
    if (l.text == text) ++n;
  return n;
}

}  // namespace engine
