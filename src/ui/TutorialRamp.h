// The two time-scale ramps the tutorial steps share, and the tutorials' switch-off
// rule. Both ramps run in real time, since they start or end a pause.
#pragma once

#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"

namespace TutorialRamp {

constexpr float kRampSeconds = 0.2f;       // real time
constexpr float kGateOpenDelay = 0.5f;     // real time after a pause, before the asked gate opens

// Sets the engine's time scale; the last update of a ramp sets exactly 0 or 1.
void SetTimeScale(float value);
// Ends a ramp: exact value, and a "time-scale" event.
void EndRamp(float value);
// Tutorials run only on the first pass through the levels (stored "LevelLoop" is 0).
bool TutorialsSwitchedOff();

// A ramp from `from` to `to`; then `(self->*onDone)()`. Linked to `self`'s object.
template <class T>
engine::Tween Ramp(float from, float to, T* self, void (T::*onDone)()) {
  return engine::tw::Float(from, to, kRampSeconds, [](float v) { SetTimeScale(v); })
      .SetIgnoreTimeScale(true)
      .SetLink(&self->gameObject())
      .OnComplete([self, onDone, to] {
        EndRamp(to);
        (self->*onDone)();
      });
}

// Time scale 1 -> 0 over 0.2 s.
template <class T>
engine::Tween Pause(T* self, void (T::*onDone)()) { return Ramp(1.0f, 0.0f, self, onDone); }
// Time scale 0 -> 1 over 0.2 s.
template <class T>
engine::Tween Resume(T* self, void (T::*onDone)()) { return Ramp(0.0f, 1.0f, self, onDone); }

// After the pause: `(self->*onDone)()` kGateOpenDelay seconds later, in real time.
template <class T>
engine::Tween AfterGateDelay(T* self, void (T::*onDone)()) {
  return engine::tw::DelayedCall(kGateOpenDelay, [self, onDone] { (self->*onDone)(); })
      .SetLink(&self->gameObject());
}

}  // namespace TutorialRamp
