// The haptics gate.
#include "flow/Vibrations.h"

#include "platform/core/Engine.h"
#include "platform/core/Haptics.h"

// Holds one static switch that each impact tests before reaching for the engine's haptics, so a
// call made while it is off is dropped, not kept for later.
bool Vibrations::_canVibrate = false;

void Vibrations::SetVibrationStatus(bool canVibrate) { _canVibrate = canVibrate; }

void Vibrations::LightVibration() {
  if (_canVibrate) engine::Eng().haptics().Impact(engine::HapticStrength::Light);
}

void Vibrations::MediumVibration() {
  if (_canVibrate) engine::Eng().haptics().Impact(engine::HapticStrength::Medium);
}

void Vibrations::HeavyVibration() {
  if (_canVibrate) engine::Eng().haptics().Impact(engine::HapticStrength::Heavy);
}
