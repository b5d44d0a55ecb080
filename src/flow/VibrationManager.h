// The stored vibration setting, its switch on the in-game screen and the haptics gate.
#pragma once

namespace Modules {

class VibrationManager {
 public:
  // True (may vibrate) when the stored "Vibration" is 0.
  bool LoadVibrationStatus() const;
  void SetVibrationStatus(bool canVibrate);
  // The vibration button: flips and saves the setting, then shows it.
  void ChangeVibrationStatus();
};

}  // namespace Modules
