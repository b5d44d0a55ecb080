// Recorded events of a run.
#include "platform/core/Events.h"

#include <algorithm>

namespace engine {

// Keeps a run's events in memory and answers lookups on them. Emit appends one record stamped with
// the current frame, or only counts it as dropped once the record is full; Get and Count then
// search linearly by name.
const EventValue* Event::Get(std::string_view key) const {
  for (const EventField& f : fields)
    if (f.first == key) return &f.second;
  return nullptr;
}

void EventLog::Emit(const char* type, std::span<const EventArg> fields) {
  if (!enabled_) return;
  if (events_.size() >= kMaxEvents) {
    ++dropped_;
    return;
  }
  // True at the first event, and again after SetEnabled(false) gave the memory back.
  if (events_.capacity() == 0) events_.reserve(kReserve);
  Event& e = events_.emplace_back();
  e.frame = frame_;
  e.type = type;
  for (const EventArg& a : fields) {
    if (e.fields.count == Event::kMaxFields) break;
    EventField& f = e.fields.items[e.fields.count++];
    f.first = a.key;
    std::visit(
        [&f](const auto& v) {
          // A text argument is only a view of the caller's characters, so the event takes its own
          // copy.
          if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string_view>)
            f.second.emplace<std::string>(v);
          else
            f.second = v;
        },
        a.value);
  }
}

int EventLog::Count(std::string_view type) const {
  return static_cast<int>(std::count_if(events_.begin(), events_.end(), [type](const Event& e) { return e.type == type; }));
}

void EventLog::SetEnabled(bool on) {
  enabled_ = on;
  if (!on) {
    // Nothing is recorded from here on; give the room back.
    events_.clear();
    // clear() alone would keep the capacity.
    events_.shrink_to_fit();
    dropped_ = 0;
  }
}

}  // namespace engine
