// Time-scale ramps of the tutorial steps.
#include "ui/TutorialRamp.h"

#include "flow/StoredSettings.h"

namespace TutorialRamp {

// Writes the engine's time scale for the ramps, reports a ramp's end as an event, and reads the
// stored tutorial switch-off.
void SetTimeScale(float value) { engine::Eng().time.timeScale = value; }

void EndRamp(float value) {
  engine::Eng().time.timeScale = value;
  engine::Emit("time-scale", {{"value", static_cast<double>(value)}});
}

// A stored value of 1 is already enough to switch them off.
bool TutorialsSwitchedOff() { return StoredSettings::Read(engine::Eng().settings, StoredSettings::kLevelLoop) >= 1; }

}  // namespace TutorialRamp
