// Haptic impacts: nothing on the desktop, recorded as events in headless runs.
#pragma once

namespace engine {

class EventLog;

enum class HapticStrength { Light, Medium, Heavy };
const char* HapticName(HapticStrength s);

class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void Impact(HapticStrength s) = 0;
};

class NullHaptics : public Haptics {
 public:
  void Impact(HapticStrength) override {}
};

// Emits {"type": "haptic", "strength": ...} events.
class RecordingHaptics : public Haptics {
 public:
  explicit RecordingHaptics(EventLog& events) : events_(events) {}
  void Impact(HapticStrength s) override;

 private:
  EventLog& events_;
};

}  // namespace engine
