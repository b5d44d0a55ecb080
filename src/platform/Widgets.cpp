// Widget layout on the reference canvas, button presses and click routing.
#include "platform/Widgets.h"

#include <algorithm>
#include <vector>

#include "platform/Engine.h"
#include "platform/Input.h"

namespace engine {

Vector2 Widget::CanvasPosition() const {
  const Transform& t = transform();
  Vector2 pos(t.localPosition().x, t.localPosition().y);
  // Up through parent widgets: each one's centre plus its scale of what is below it.
  for (const Transform* p = t.parent(); p; p = p->parent()) {
    if (!p->gameObject().GetComponent<Widget>()) break;
    Vector3 s = p->localScale();
    pos = Vector2(p->localPosition().x, p->localPosition().y) + Vector2(s.x, s.y) * pos;
  }
  return pos;
}

Vector2 Widget::CanvasScale() const {
  const Transform& t = transform();
  Vector2 scale(t.localScale().x, t.localScale().y);
  for (const Transform* p = t.parent(); p; p = p->parent()) {
    if (!p->gameObject().GetComponent<Widget>()) break;
    scale *= Vector2(p->localScale().x, p->localScale().y);
  }
  return scale;
}

void Button::AddListener(std::function<void()> onClick) {
  if (onClick) listeners_.push_back(std::move(onClick));
}

void Button::RemoveAllListeners() { listeners_.clear(); }

void Button::Press() {
  gameObject().engine().events.Emit("click", {{"widget", gameObject().name()}});
  // A copy: a listener may remove or add listeners (or itself) while the list runs.
  std::vector<std::function<void()>> run = listeners_;
  for (auto& f : run) f();
  // After the listeners, so the press that switches sound off is silent and the one
  // that switches it on is heard.
  gameObject().engine().audio().Play(Audio::kButtonTap);
}

bool Button::Contains(Vector2 p) const {
  Vector2 c = CanvasPosition();
  Vector2 half = glm::abs(size * CanvasScale()) * 0.5f;
  return p.x >= c.x - half.x && p.x <= c.x + half.x && p.y >= c.y - half.y && p.y <= c.y + half.y;
}

float CanvasScaleFor(Vector2 screen) {
  if (!(screen.x > 0) || !(screen.y > 0)) return 1.0f;
  return std::min(screen.x / kCanvasWidth, screen.y / kCanvasHeight);
}

Vector2 ScreenToCanvas(Vector2 pixel, Vector2 screen) {
  float s = CanvasScaleFor(screen);
  if (!(screen.x > 0) || !(screen.y > 0)) return pixel;
  Vector2 offset = (screen - Vector2(kCanvasWidth, kCanvasHeight) * s) * 0.5f;
  return (pixel - offset) / s;
}

Vector2 CanvasToScreen(Vector2 canvas, Vector2 screen) {
  float s = CanvasScaleFor(screen);
  if (!(screen.x > 0) || !(screen.y > 0)) return canvas;
  Vector2 offset = (screen - Vector2(kCanvasWidth, kCanvasHeight) * s) * 0.5f;
  return canvas * s + offset;
}

Button* ButtonAt(Engine& engine, Vector2 screenPixel) {
  std::vector<Button*> buttons;
  engine.FindObjectsOfType<Button>(buttons);
  Vector2 p = ScreenToCanvas(screenPixel, engine.screenSize);
  for (auto it = buttons.rbegin(); it != buttons.rend(); ++it)
    if ((*it)->enabled() && (*it)->Contains(p)) return *it;
  return nullptr;
}

bool ClickButton(Engine& engine, std::string_view name) {
  std::vector<Button*> buttons;
  engine.FindObjectsOfType<Button>(buttons);
  for (Button* b : buttons)
    if (b->enabled() && b->gameObject().name() == name) {
      b->Press();
      return true;
    }
  return false;
}

void ClickRouter::Update(Engine& engine, const Pointer& pointer) {
  if (pointer.down) pressed_ = ButtonAt(engine, pointer.position);
  if (pointer.up) {
    Button* over = ButtonAt(engine, pointer.position);
    bool same = over && over == pressed_;
    pressed_ = nullptr;
    if (same) over->Press();
  }
}

}  // namespace engine
