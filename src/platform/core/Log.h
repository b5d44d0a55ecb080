// The debug log: lines at info, warning or error level, captured for tests and runs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };
const char* LogLevelName(LogLevel l);

// `text` safe to print on a terminal and to put in JSON: control bytes, C1 controls and
// bytes that are not UTF-8 become \xHH; printable UTF-8 stays as it is.
std::string Printable(std::string_view text);

struct LogLine {
  long frame;
  LogLevel level;
  std::string text;
};

class Log {
 public:
  void Write(LogLevel level, std::string_view text);
  const std::vector<LogLine>& lines() const { return lines_; }
  void Clear() { lines_.clear(); }
  // Echo lines from `least` up to stderr as they are written (the windowed game and
  // the web build do), each as `prefix` + "level: text", or "[level] text" without one.
  void SetEcho(bool e, LogLevel least = LogLevel::Info, std::string prefix = "") {
    echo_ = e;
    echoLeast_ = least;
    echoPrefix_ = std::move(prefix);
  }
  void SetFrame(long f) { frame_ = f; }
  // Count of lines with exactly this text, for tests.
  int Count(std::string_view text) const;

 private:
  std::vector<LogLine> lines_;
  long frame_ = 0;
  bool echo_ = false;
  LogLevel echoLeast_ = LogLevel::Info;
  std::string echoPrefix_;
};

}  // namespace engine
