// Debug finger overlay.
#include "ui/CheatPanel.h"

#include "platform/core/Engine.h"
#include "platform/widgets/Widgets.h"

void CheatPanel::Awake() {
  if (!fingerTrackingButton) return;
  fingerTrackingButton->AddListener([this] { ChangeStatusFingerTracking(); });
  // A player never meets the debug button; the panel itself stays, so a debug run
  // and a normal one have the same objects.
  if (!engine::Eng().debugTools) fingerTrackingButton->gameObject().SetActive(false);
}

void CheatPanel::Update() {
  if (!_isFingerEnabled || !finger) return;
  const engine::Pointer& p = engine::Eng().pointer();
  if (p.down) finger->gameObject().SetActive(true);
  // The finger sits on the canvas where the pointer's screen pixel falls (the canvas is
  // in reference pixels, not the screen's).
  if (p.held) {
    engine::Vector2 at = engine::ScreenToCanvas(p.position, engine::Eng().screenSize);
    finger->SetPosition(engine::Vector3(at.x, at.y, 0));
  }
  if (p.up) finger->gameObject().SetActive(false);
}

void CheatPanel::ChangeStatusFingerTracking() {
  if (_isFingerEnabled) {
    _isFingerEnabled = false;
    if (finger) finger->gameObject().SetActive(false);
  } else {
    _isFingerEnabled = true;
  }
}
