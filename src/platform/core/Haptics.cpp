// Haptic impact names and the recording haptics of headless runs.
#include "platform/core/Haptics.h"

#include "platform/core/Events.h"

namespace engine {

const char* HapticName(HapticStrength s) {
  switch (s) {
    case HapticStrength::Light: return "light";
    case HapticStrength::Medium: return "medium";
    case HapticStrength::Heavy: return "heavy";
  }
  return "light";
}

void RecordingHaptics::Impact(HapticStrength s) {
  events_.Emit("haptic", {{"strength", std::string(HapticName(s))}});
}

}  // namespace engine
