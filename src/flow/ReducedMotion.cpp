// The gentle-motion preference.
#include "flow/ReducedMotion.h"

#include "flow/StoredSettings.h"
#include "platform/core/Engine.h"

bool ReducedMotion::IsOn() {
  const engine::Engine& e = engine::Eng();
  if (!e.settings.HasKey(StoredSettings::ReducedMotion)) return e.systemPrefersReducedMotion;
  return e.settings.GetInt(StoredSettings::ReducedMotion) != 0;
}

void ReducedMotion::Set(bool on) {
  engine::Settings& s = engine::Eng().settings;
  s.SetInt(StoredSettings::ReducedMotion, on ? 1 : 0);
  s.Save();
}

float ReducedMotion::PopSeconds(float seconds) {
  // A third of the time: the change is still seen, the bounce is not.
  return IsOn() ? seconds / 3.0f : seconds;
}
