// Level reports to the publisher's services: recorded as events, or appended to a file.
#include "platform/core/Publisher.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/Events.h"
#include "platform/files/Files.h"

namespace engine {

namespace {
// JSON number for a score: whole numbers without a fraction, others in shortest form.
std::string JsonNumber(float v) {
  if (!std::isfinite(v)) return "null";
  char buf[32];
  if (std::fabs(v) < 1e9f && v == std::floor(v))
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
  else
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}
}  // namespace

void RecordingPublisher::LevelStart(int level) { events_.Emit("level-start-report", {{"level", level}}); }

void RecordingPublisher::LevelFinish(bool win, float score) {
  events_.Emit("level-finish-report", {{"win", win}, {"score", static_cast<double>(score)}});
}

void FilePublisher::LevelStart(int level) {
  Append("{\"report\":\"level-start\",\"level\":" + std::to_string(level) + "}");
}

void FilePublisher::LevelFinish(bool win, float score) {
  Append(std::string("{\"report\":\"level-finish\",\"win\":") + (win ? "true" : "false") +
         ",\"score\":" + JsonNumber(score) + "}");
}

void FilePublisher::Append(const std::string& line) {
  // Appended, never through a link and never waiting on a FIFO: a report file named
  // after the player's settings must not write into them.
  std::string error;
  if (files::Append(path_, line + "\n", error)) return;
  // A report that cannot be written is lost with a warning; the game goes on.
  const size_t cause = error.rfind(": ");
  const std::string msg = "cannot write the level report to " + path_ + " (" + error.substr(cause + 2) + ")";
  if (Engine::HasCurrent())
    Eng().log.Write(LogLevel::Warning, msg);
  else
    std::fprintf(stderr, "warning: %s\n", msg.c_str());
}

}  // namespace engine
