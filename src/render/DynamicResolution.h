// Dynamic resolution: the share of the screen's resolution (per axis) the 3D scene is
// drawn at, chosen from the intervals between frames. Frames that run long shrink it
// at once; a long run of frames on time grows it back a step. The interface is always
// drawn at the full resolution; the scene never goes below kMinScale.
#pragma once

#include <array>

namespace render {

class DynamicResolution {
 public:
  static constexpr float kMinScale = 0.5f;
  static constexpr float kMaxScale = 1.0f;
  static constexpr float kTargetMs = 1000.0f / 60.0f;
  // A frame is late beyond this (a 60 Hz display's intervals jitter by a millisecond).
  static constexpr float kLateMs = kTargetMs * 1.1f;
  // Intervals longer than this are pauses (a hidden page, a breakpoint), not load.
  static constexpr float kPauseMs = 250.0f;
  static constexpr int kShrinkWindow = 12;   // frames whose median decides a shrink
  static constexpr int kGrowWindow = 90;     // frames all but a few on time before a grow
  static constexpr float kShrinkFactor = 0.85f;
  static constexpr float kGrowStep = 0.05f;
  // Frames before trying again a scale that was too slow.
  static constexpr int kRetryFrames = 600;

  // One frame's interval in milliseconds; may change scale() for the next frame.
  void AddFrame(float intervalMs);
  float scale() const { return scale_; }
  // Back to full resolution with no history (a new context, a new screen size).
  void Reset();

 private:
  std::array<float, kGrowWindow> recent_{};
  int count_ = 0;       // intervals in recent_ since the last change
  int next_ = 0;        // ring position
  float scale_ = kMaxScale;
  float tooSlow_ = 2;   // the smallest scale seen too slow, while remembered
  int sinceTooSlow_ = 0;
};

}  // namespace render
