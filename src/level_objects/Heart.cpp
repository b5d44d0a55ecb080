// A heart's flight to the counter in the top-right corner of the screen.
#include "level_objects/Heart.h"

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/tween/Tween.h"
#include "ui/CanvasMain.h"

using engine::Vector3;

void Heart::FlyToCounter() {
  // One flight per heart: a second call must not count the same heart twice.
  if (_flying) return;
  _flying = true;
  engine::Transform& t = transform();
  // The target is fixed at the start; the heart does not follow the camera.
  if (engine::Camera* cam = engine::Camera::Main()) {
    const engine::Vector2 screen = engine::Eng().screenSize;
    const Vector3 w = cam->ScreenToWorldPoint(Vector3(0.95f * screen.x, 0.95f * screen.y, 5.0f));
    engine::tw::Move(t, w + Vector3(0, 0, zOffsetCounter), 0.4f);
  } else {
    engine::LogWarning("Heart: no main camera, the heart shrinks where it is");
  }
  engine::tw::ScaleTo(t, Vector3(0.3f, 0.3f, 0.3f), 0.2f)
      .SetDelay(0.2f)
      .OnComplete([this] { OnFlyEnded(); })
      .SetLink(&gameObject());
}

void Heart::OnFlyEnded() {
  gameObject().SetActive(false);
  if (CanvasMain::Instance)
    CanvasMain::Instance->HeartReachCounter();
  else
    engine::LogWarning("Heart: no CanvasMain to count the heart");
}
