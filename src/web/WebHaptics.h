// Haptics in the browser: the vibration call where the browser has one (Android's
// browsers; iPhones have none, and then nothing happens). The game's vibration switch
// decides before this is called.
#pragma once

#include "platform/core/Haptics.h"

namespace web {

class WebHaptics : public engine::Haptics {
 public:
  void Impact(engine::HapticStrength s) override;
  // Pulse length of each strength, in milliseconds.
  static int PulseMs(engine::HapticStrength s);
};

}  // namespace web
