// Paces the game at 60 frames per second on the browser's animation frames: every
// refresh of a 60 Hz display, every other one at 120 Hz, and two of three at 90 Hz.
#pragma once

namespace web {

class FramePacer {
 public:
  static constexpr double kFrameMs = 1000.0 / 60.0;
  // A refresh this close before a frame is due runs it (refresh times jitter).
  static constexpr double kEarlyMs = 2.0;
  // Seconds: a frame after a long pause (a hidden tab) steps no more than this.
  static constexpr double kMaxDt = 0.1;

  // True when a game frame is due at `nowMs`; `dt` is then the seconds since the last.
  bool Due(double nowMs, double& dt);
  // The next call runs a frame of 1/60 s (after the wait for the start tap).
  void Reset();

 private:
  double last_ = -1, next_ = -1;  // milliseconds
};

}  // namespace web
