// Debug log lines, kept for tests and the headless report.
#include "platform/Log.h"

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

void Log::Write(LogLevel level, std::string_view text) {
  // A runaway message loop must not eat the memory: keep the first 20000 lines.
  if (lines_.size() < 20000) lines_.push_back({frame_, level, std::string(text)});
  if (echo_) std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()), text.data());
}

int Log::Count(std::string_view text) const {
  int n = 0;
  for (auto& l : lines_)
    if (l.text == text) ++n;
  return n;
}

}  // namespace engine
