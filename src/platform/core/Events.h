// Events recorded for headless runs and tests: {"frame", "type", fields...}.
// Recording allocates nothing per event: types and field names are the game's own
// string literals, kept as views; the fields live inside the event (a text value
// inside its string's own small buffer, up to 15 characters); the record reserves
// its room at its first event. With recording off nothing is kept or allocated.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

using EventValue = std::variant<int, double, bool, std::string>;

// A field as the caller passes it: its name (a string literal) and a value, by view.
struct EventArg {
  EventArg(const char* k, int v) : key(k), value(v) {}
  EventArg(const char* k, double v) : key(k), value(v) {}
  EventArg(const char* k, bool v) : key(k), value(v) {}
  EventArg(const char* k, std::string_view v) : key(k), value(v) {}
  EventArg(const char* k, const char* v) : key(k), value(std::string_view(v)) {}
  EventArg(const char* k, const std::string& v) : key(k), value(std::string_view(v)) {}
  const char* key;
  std::variant<int, double, bool, std::string_view> value;
};

struct EventField {
  std::string_view first;  // the field's name
  EventValue second;
};

struct Event {
  static constexpr size_t kMaxFields = 6;
  // The fields in the order given; iterates like a container of EventField.
  struct Fields {
    std::array<EventField, kMaxFields> items;
    uint8_t count = 0;
    const EventField* begin() const { return items.data(); }
    const EventField* end() const { return items.data() + count; }
    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    const EventField& operator[](size_t i) const { return items[i]; }
  };
  long frame = 0;
  std::string_view type;
  Fields fields;
  const EventValue* Get(std::string_view key) const;
};

class EventLog {
 public:
  // `type` and the field names must be string literals (they are kept as views). More
  // than Event::kMaxFields fields keep the first ones.
  void Emit(const char* type, std::initializer_list<EventArg> fields = {}) {
    Emit(type, std::span<const EventArg>(fields.begin(), fields.size()));
  }
  // For a list of fields put together at run time (in an array: nothing allocated).
  void Emit(const char* type, std::span<const EventArg> fields);
  const std::vector<Event>& events() const { return events_; }
  void Clear() {
    events_.clear();
    dropped_ = 0;
  }
  // Events left out since the record reached kMaxEvents (a report says so).
  size_t dropped() const { return dropped_; }
  void SetFrame(long f) { frame_ = f; }
  int Count(std::string_view type) const;
  // The windowed game records nothing: events are for runs, tests and tools. Turning
  // recording off also drops what was kept, and its room.
  void SetEnabled(bool on);
  bool enabled() const { return enabled_; }

  // Events kept at most; later ones are dropped.
  static constexpr size_t kMaxEvents = 100000;
  // Room reserved at the first event: a whole run of a level or several fits in it.
  static constexpr size_t kReserve = 4096;

 private:
  bool enabled_ = true;
  std::vector<Event> events_;
  size_t dropped_ = 0;
  long frame_ = 0;
};

}  // namespace engine
