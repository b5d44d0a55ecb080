// The haptics gate: every impact of the game goes through here and is dropped while
// the player has vibration switched off.
#pragma once

class Vibrations {
 public:
  static void SetVibrationStatus(bool canVibrate);
  static void LightVibration();
  static void MediumVibration();
  static void HeavyVibration();
  static bool CanVibrate() { return _canVibrate; }

 private:
  // False until the first level start sets it; kept across scenes.
  static bool _canVibrate;
};
