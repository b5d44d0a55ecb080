// Recorded events of a run.
#include "platform/Events.h"

namespace engine {

// Of duplicate keys the first wins; the pointer leads into this event's own list.
const EventValue* Event::Get(std::string_view key) const {
  for (auto& f : fields)
    if (f.first == key) return &f.second;
  return nullptr;
}

void EventLog::Emit(std::string type, std::vector<std::pair<std::string, EventValue>> fields) {
  // Past 100000 events new ones are dropped until Clear makes room.
  if (enabled_ && events_.size() < 100000) events_.push_back({frame_, std::move(type), std::move(fields)});
}

int EventLog::Count(std::string_view type) const {
  int n = 0;
  for (auto& e : events_)
    if (e.type == type) ++n;
  return n;
}

}  // namespace engine
