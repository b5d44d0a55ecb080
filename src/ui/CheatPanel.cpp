// Debug finger overlay.
#include "ui/CheatPanel.h"

#include "platform/Engine.h"

void CheatPanel::Awake() {
  if (fingerTrackingButton) fingerTrackingButton->AddListener([this] { ChangeStatusFingerTracking(); });
}

void CheatPanel::Update() {
  if (!_isFingerEnabled || !finger) return;
  const engine::Pointer& p = engine::Eng().pointer();
  if (p.down) finger->gameObject().SetActive(true);
  // The overlay canvas is in pixel units: a pointer pixel is a world position on it.
  if (p.held) finger->SetPosition(engine::Vector3(p.position.x, p.position.y, 0));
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
