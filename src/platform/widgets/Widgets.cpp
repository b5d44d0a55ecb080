// Widget layout on the reference canvas, button presses and click routing.
#include "platform/widgets/Widgets.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Input.h"

namespace engine {

namespace {

// Canvas pixels of the screen's height that a wide screen shows at least: all of the
// reference height up to 9:16, shrinking to kLandscapeHeight for a square screen and
// wider ones (the end panels and hints fit in it).
constexpr float kPortraitAspect = kCanvasWidth / kCanvasHeight;
constexpr float kLandscapeHeight = 1280;

float ShownHeight(float aspect) {
  if (aspect <= kPortraitAspect) return kCanvasHeight;
  float k = std::min(1.0f, (aspect - kPortraitAspect) / (1.0f - kPortraitAspect));
  return kCanvasHeight + (kLandscapeHeight - kCanvasHeight) * k;
}

// The widget at the top of w's chain of widget parents.
const Widget& TopWidget(const Widget& w) {
  const Widget* top = &w;
  for (const Transform* p = w.transform().parent(); p; p = p->parent()) {
    const Widget* pw = p->gameObject().GetComponent<Widget>();
    if (!pw) break;
    top = pw;
  }
  return *top;
}

CanvasFit EngineFit(const Component& c) {
  const Engine& e = c.gameObject().engine();
  return FitCanvas(e.screenSize, e.safeInsets);
}

}  // namespace

float CanvasScaleFor(Vector2 screen) {
  if (!(screen.x > 0) || !(screen.y > 0)) return 1.0f;
  return std::min(screen.x / kCanvasWidth, screen.y / ShownHeight(screen.x / screen.y));
}

CanvasFit FitCanvas(Vector2 screen) { return FitCanvas(screen, ScreenInsets{}); }

CanvasFit FitCanvas(Vector2 screen, const ScreenInsets& insets) {
  CanvasFit f;
  if (!(screen.x > 0) || !(screen.y > 0)) return f;
  f.scale = CanvasScaleFor(screen);
  f.offset = (screen - Vector2(kCanvasWidth, kCanvasHeight) * f.scale) * 0.5f;
  Vector2 low = f.ToCanvas(Vector2(0, 0)), high = f.ToCanvas(screen);
  f.left = low.x;
  f.bottom = low.y;
  f.right = high.x;
  f.top = high.y;
  // Insets beyond half the screen would cross; each keeps to its own half.
  auto inset = [&](float px, float span) { return std::clamp(px, 0.0f, span * 0.5f) / f.scale; };
  f.safeLeft = f.left + inset(insets.left, screen.x);
  f.safeRight = f.right - inset(insets.right, screen.x);
  f.safeBottom = f.bottom + inset(insets.bottom, screen.y);
  f.safeTop = f.top - inset(insets.top, screen.y);
  return f;
}

Vector2 CanvasFit::AnchorShift(Anchor a) const {
  float x = 0, y = 0;
  if (a == Anchor::Left || a == Anchor::TopLeft || a == Anchor::BottomLeft) x = safeLeft;
  if (a == Anchor::Right || a == Anchor::TopRight || a == Anchor::BottomRight) x = safeRight - kCanvasWidth;
  if (a == Anchor::Top || a == Anchor::TopLeft || a == Anchor::TopRight) y = safeTop - kCanvasHeight;
  if (a == Anchor::Bottom || a == Anchor::BottomLeft || a == Anchor::BottomRight) y = safeBottom;
  return Vector2(x, y);
}

Vector2 CanvasFit::StretchGrowth(Stretch s) const {
  // Never shrinks: on a screen narrower than the reference the widget keeps its size.
  float x = std::max(0.0f, right - left - kCanvasWidth);
  float y = std::max(0.0f, top - bottom - kCanvasHeight);
  bool across = s == Stretch::Horizontal || s == Stretch::Both;
  bool along = s == Stretch::Vertical || s == Stretch::Both;
  return Vector2(across ? x : 0, along ? y : 0);
}

Vector2 Widget::CanvasPosition() const {
  const Transform& t = transform();
  Vector2 pos(t.localPosition().x, t.localPosition().y);
  // Up through parent widgets: each one's centre plus its scale of what is below it.
  for (const Transform* p = t.parent(); p; p = p->parent()) {
    if (!p->gameObject().GetComponent<Widget>()) break;
    Vector3 s = p->localScale();
    pos = Vector2(p->localPosition().x, p->localPosition().y) + Vector2(s.x, s.y) * pos;
  }
  const Anchor a = TopWidget(*this).anchor;
  if (a != Anchor::Center) pos += EngineFit(*this).AnchorShift(a);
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

Vector2 Widget::LayoutSize() const {
  if (stretch == Stretch::None) return size;
  Vector2 scale = glm::abs(CanvasScale());
  Vector2 grow = EngineFit(*this).StretchGrowth(stretch);
  return Vector2(size.x + (scale.x > 0 ? grow.x / scale.x : 0), size.y + (scale.y > 0 ? grow.y / scale.y : 0));
}

PixelRect Widget::ScreenRect() const {
  const CanvasFit fit = EngineFit(*this);
  const Vector2 scale = glm::abs(CanvasScale());
  Vector2 centre = fit.ToScreen(CanvasPosition());
  Vector2 box = LayoutSize() * scale * fit.scale;
  float align = 0.5f;
  if (auto* text = dynamic_cast<const Text*>(this)) {
    // The renderer's fallback metrics: 0.6 em a character, 1.2 em a line.
    float em = text->fontSize * scale.y * fit.scale;
    size_t longest = 0, run = 0, lines = 1;
    for (char c : text->text) {
      if (c == '\n') {
        ++lines;
        run = 0;
      } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
        longest = std::max(longest, ++run);
      }
    }
    box = Vector2(0.6f * em * static_cast<float>(longest), 1.2f * em * static_cast<float>(lines));
    align = text->alignment;
  }
  PixelRect r;
  r.x = centre.x - box.x * align;
  r.y = centre.y - box.y * 0.5f;
  r.w = box.x;
  r.h = box.y;
  return r;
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
  Vector2 half = glm::abs(LayoutSize() * CanvasScale()) * 0.5f;
  return p.x >= c.x - half.x && p.x <= c.x + half.x && p.y >= c.y - half.y && p.y <= c.y + half.y;
}

Vector2 ScreenToCanvas(Vector2 pixel, Vector2 screen) {
  if (!(screen.x > 0) || !(screen.y > 0)) return pixel;
  return FitCanvas(screen).ToCanvas(pixel);
}

Vector2 CanvasToScreen(Vector2 canvas, Vector2 screen) {
  if (!(screen.x > 0) || !(screen.y > 0)) return canvas;
  return FitCanvas(screen).ToScreen(canvas);
}

Button* ButtonAt(const Engine& engine, Vector2 screenPixel, const Transform* within) {
  const Vector2 p = ScreenToCanvas(screenPixel, engine.screenSize);
  // The last match in creation order is the one drawn on top.
  Button* hit = nullptr;
  engine.ForEachOfType<Button>([&](Button* b) {
    if (b->enabled() && b->Contains(p) && (!within || b->transform().IsChildOf(*within))) hit = b;
  });
  return hit;
}

Button* ButtonNamed(const Engine& engine, std::string_view name) {
  GameObject* go = engine.FindObject(name);
  if (!go) return nullptr;
  auto* b = go->GetComponent<Button>();
  return b && b->isActiveAndEnabled() ? b : nullptr;
}

bool ClickRouter::Queue(const Engine& engine, std::string_view name, const Transform* within) {
  const Button* b = ButtonNamed(engine, name);
  if (!b || (within && !b->transform().IsChildOf(*within))) return false;
  queued_.emplace_back(name);
  return true;
}

void ClickRouter::Dispatch(Engine& engine, const Pointer& pointer, const Transform* within) {
  if (!queued_.empty()) {
    dispatching_.swap(queued_);
    for (const std::string& name : dispatching_) {
      // Found when queued; an earlier press of the batch may have switched it off since.
      Button* b = ButtonNamed(engine, name);
      if (b && within && !b->transform().IsChildOf(*within)) b = nullptr;
      if (b) b->Press();
      else engine.log.Write(LogLevel::Warning, "click on \"" + name + "\": no active button");
    }
    dispatching_.clear();
  }
  if (pointer.down) pressed_ = ButtonAt(engine, pointer.position, within);
  if (pointer.up) {
    Button* over = ButtonAt(engine, pointer.position, within);
    const bool same = over && over == pressed_;
    pressed_ = nullptr;
    if (same) over->Press();
  }
}

}  // namespace engine
