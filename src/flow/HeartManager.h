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
  // The stored total with the released hearts still on their way (the win screen's count).
  int GetHeartCountWithInFlight() const;
  // The level is being left: every released heart not counted yet is stored now, in
  // one save, so that no heart in the air is lost with the scene.
  void CreditHeartsInFlight();
};

}  // namespace Modules
