// The stored heart total and its counter on the in-game screen.
#pragma once

namespace Modules {

class HeartManager {
 public:
  int GetHeartCount() const;
  // Shows the stored count without animation.
  void SetHeartCount();
  // One heart reached the counter: store total + 1, save, punch the counter.
  void HeartReachCounter();
};

}  // namespace Modules
