// Events recorded for headless runs and tests: {"frame", "type", fields...}.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

using EventValue = std::variant<int, double, bool, std::string>;
struct Event {
  long frame;
  std::string type;
  std::vector<std::pair<std::string, EventValue>> fields;
  const EventValue* Get(std::string_view key) const;
};

class EventLog {
 public:
  void Emit(std::string type, std::vector<std::pair<std::string, EventValue>> fields = {});
  const std::vector<Event>& events() const { return events_; }
  void Clear() { events_.clear(); }
  void SetFrame(long f) { frame_ = f; }
  int Count(std::string_view type) const;
  // The windowed game records nothing: events are for runs, tests and tools.
  void SetEnabled(bool on) { enabled_ = on; }
  bool enabled() const { return enabled_; }

 private:
  bool enabled_ = true;
  std::vector<Event> events_;
  long frame_ = 0;
};

}  // namespace engine
