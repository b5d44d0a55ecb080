// A heart's flight to the counter in the top-right corner of the screen.
#include "level_objects/Heart.h"

#include <vector>

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"
#include "ui/CanvasMain.h"

using engine::Vector3;

void Heart::Release() {
  if (_released) return;
  _released = true;
  // A win screen already shown counts this heart at once.
  if (CanvasMain::Instance) CanvasMain::Instance->RefreshEarnedHearts();
}

int Heart::CountInFlight(engine::Engine& engine) {
  // A landed heart is inactive, so only the active ones can still be in flight.
  std::vector<Heart*> hearts;
  engine.FindObjectsOfType(hearts);
  int n = 0;
  for (const Heart* h : hearts) n += h->_released && !h->_counted;
  return n;
}

int Heart::TakeInFlight(engine::Engine& engine) {
  std::vector<Heart*> hearts;
  engine.FindObjectsOfType(hearts);
  int n = 0;
  for (Heart* h : hearts)
    if (h->_released && !h->_counted) {
      h->_counted = true;
      ++n;
    }
  return n;
}

void Heart::FlyToCounter() {
  // One flight per heart: a second call must not count the same heart twice.
  if (_flying) return;
  _flying = true;
  Release();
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
  // Counted already when the level was left while it flew.
  if (_counted) return;
  _counted = true;
  if (CanvasMain::Instance)
    CanvasMain::Instance->HeartReachCounter();
  else
    engine::LogWarning("Heart: no CanvasMain to count the heart");
}
