// The scene scale's control: shrink on a late median, grow after a long run on time.
#include "render/DynamicResolution.h"

#include <algorithm>

namespace render {

void DynamicResolution::Reset() {
  count_ = 0;
  next_ = 0;
  scale_ = kMaxScale;
  tooSlow_ = 2;
  sinceTooSlow_ = 0;
}

void DynamicResolution::AddFrame(float ms) {
  if (!(ms > 0) || ms > kPauseMs) {
    count_ = 0;  // what came before the pause says nothing about what follows
    return;
  }
  if (++sinceTooSlow_ > kRetryFrames) tooSlow_ = 2;
  recent_[next_] = ms;
  next_ = (next_ + 1) % kGrowWindow;
  ++count_;

  if (count_ >= kShrinkWindow) {
    std::array<float, kShrinkWindow> last{};
    for (int i = 0; i < kShrinkWindow; ++i) last[i] = recent_[(next_ - 1 - i + kGrowWindow) % kGrowWindow];
    std::nth_element(last.begin(), last.begin() + kShrinkWindow / 2, last.end());
    if (last[kShrinkWindow / 2] > kLateMs) {
      if (scale_ > kMinScale) {
        tooSlow_ = std::min(tooSlow_, scale_);
        sinceTooSlow_ = 0;
        scale_ = std::max(kMinScale, scale_ * kShrinkFactor);
      }
      count_ = 0;
      return;
    }
  }
  if (count_ >= kGrowWindow) {
    int late = 0;
    for (float v : recent_) late += v > kLateMs;
    // Growing to a scale that was too slow a moment ago would only shrink again.
    float grown = std::min(kMaxScale, scale_ + kGrowStep);
    if (late <= kGrowWindow / 20 && grown < tooSlow_ - 1e-4f) scale_ = grown;
    count_ = 0;
  }
}

}  // namespace render
