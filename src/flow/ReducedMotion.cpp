// The gentle-motion preference.
#include "flow/ReducedMotion.h"

#include "flow/StoredSettings.h"
#include "platform/core/Engine.h"

bool ReducedMotion::IsOn() {
  const engine::Engine& e = engine::Eng();
  if (!e.settings.HasKey(StoredSettings::kReducedMotion.name)) return e.systemPrefersReducedMotion;
  return StoredSettings::Read(e.settings, StoredSettings::kReducedMotion) != 0;
}

void ReducedMotion::Set(bool on) {
  engine::Settings& s = engine::Eng().settings;
  StoredSettings::Write(s, StoredSettings::kReducedMotion, on ? 1 : 0);
  s.Save();
}

float ReducedMotion::PopSeconds(float seconds) {
  // A third of the time: the change is still seen, the bounce is not.
  return IsOn() ? seconds / 3.0f : seconds;
}
