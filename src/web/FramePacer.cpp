// Frame pacing on animation-frame times.
#include "web/FramePacer.h"

#include <algorithm>

namespace web {

bool FramePacer::Due(double now, double& dt) {
  if (next_ >= 0 && now < next_ - kEarlyMs) return false;
  dt = last_ < 0 ? kFrameMs / 1000.0 : std::clamp((now - last_) / 1000.0, 0.0, kMaxDt);
  last_ = now;
  // On schedule the next frame is due one frame after this one was; after a stall,
  // one frame from now (no burst of frames to catch up).
  next_ = (next_ < 0 || now - next_ > kFrameMs) ? now + kFrameMs : next_ + kFrameMs;
  return true;
}

void FramePacer::Reset() { last_ = next_ = -1; }

}  // namespace web
