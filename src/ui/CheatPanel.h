// Debug overlay: while finger tracking is on, a finger image follows the touch and
// disappears on release. A toggle button switches tracking.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/widgets/Widgets.h"

class CheatPanel : public engine::Component {
 public:
  // The finger image on a pixel-unit canvas; its object is shown and hidden.
  engine::Transform* finger = nullptr;
  // The panel's toggle; its click switches tracking.
  engine::Button* fingerTrackingButton = nullptr;

  void Awake() override;
  void Update() override;

  void ChangeStatusFingerTracking();
  bool FingerTrackingOn() const { return _isFingerEnabled; }

  bool _isFingerEnabled = false;
};
