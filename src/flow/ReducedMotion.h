// The gentle-motion preference: the stored choice, or the system's when there is none.
#pragma once

class ReducedMotion {
 public:
  // True when shakes, flashes and confetti are off and pops are short.
  static bool IsOn();
  // The player's choice (the pause overlay's switch): stored and saved at once.
  static void Set(bool on);
  // How long a pop of `seconds` lasts under the current preference.
  static float PopSeconds(float seconds);
};
