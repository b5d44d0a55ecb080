// html5 mouse and touch callbacks for WebPointer.
#include "web/WebPointer.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include "platform/core/Input.h"
#include "web/WebCanvas.h"

// The canvas's box on the page in CSS pixels: left, top, width, height.
EM_JS(void, parade_canvas_rect, (double* out), {
  const c = document.getElementById("canvas");
  const r = c ? c.getBoundingClientRect() : { left: 0, top: 0, width: 1, height: 1 };
  HEAPF64[(out >> 3) + 0] = r.left;
  HEAPF64[(out >> 3) + 1] = r.top;
  HEAPF64[(out >> 3) + 2] = r.width;
  HEAPF64[(out >> 3) + 3] = r.height;
});

// The last position handed to the game, in drawing pixels from the canvas's
// bottom-left corner, and whether the pointer is held (the browser test's axes check).
EM_JS(void, parade_hook_pointer, (double x, double y, int held), {
  if (window.parade) window.parade.pointer = { x: x, y: y, held: !!held };
});

namespace web {
namespace {

glm::vec2 Client(long x, long y) { return {static_cast<float>(x), static_cast<float>(y)}; }

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
  auto* p = static_cast<WebPointer*>(user);
  glm::vec2 at = Client(e->clientX, e->clientY);
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      if (e->button != 0) return EM_FALSE;
      p->Down(WebPointer::Source::Mouse, 0, at);
      return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      p->Move(WebPointer::Source::Mouse, 0, at);
      return EM_FALSE;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      if (e->button != 0) return EM_FALSE;
      p->Up(WebPointer::Source::Mouse, 0, at);
      return EM_FALSE;
    default:
      return EM_FALSE;
  }
}

// Returning true cancels the event, which also stops the browser from scrolling,
// zooming and sending the compatibility mouse events that would press twice.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
  auto* p = static_cast<WebPointer*>(user);
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    glm::vec2 at = Client(t.clientX, t.clientY);
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) p->Down(WebPointer::Source::Finger, t.identifier, at);
    else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) p->Move(WebPointer::Source::Finger, t.identifier, at);
    else p->Up(WebPointer::Source::Finger, t.identifier, at);
  }
  return EM_TRUE;
}

}  // namespace

void WebPointer::Attach(engine::PointerInput& input) {
  input_ = &input;
  source_ = Source::None;
  emscripten_set_mousedown_callback(kCanvasSelector, this, EM_FALSE, OnMouse);
  // Moves and the release are followed on the whole window, so a drag that leaves the
  // canvas still ends.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnMouse);
  // A finger's moves go to the element it went down on, wherever it is.
  emscripten_set_touchstart_callback(kCanvasSelector, this, EM_FALSE, OnTouch);
  emscripten_set_touchmove_callback(kCanvasSelector, this, EM_FALSE, OnTouch);
  emscripten_set_touchend_callback(kCanvasSelector, this, EM_FALSE, OnTouch);
  emscripten_set_touchcancel_callback(kCanvasSelector, this, EM_FALSE, OnTouch);
}

glm::vec2 WebPointer::ToPixel(glm::vec2 client, glm::vec2 topLeft, glm::vec2 size, glm::vec2 pixels) {
  if (!(size.x > 0) || !(size.y > 0)) return {0, 0};
  glm::vec2 k = pixels / size;
  glm::vec2 local = client - topLeft;
  return {local.x * k.x, pixels.y - local.y * k.y};
}

glm::vec2 WebPointer::Pixel(glm::vec2 client) const {
  double r[4];
  parade_canvas_rect(r);
  return ToPixel(client, {static_cast<float>(r[0]), static_cast<float>(r[1])},
                 {static_cast<float>(r[2]), static_cast<float>(r[3])}, CanvasPixelSize());
}

void WebPointer::Down(Source s, long finger, glm::vec2 client) {
  if (!input_ || source_ != Source::None) return;
  source_ = s;
  finger_ = finger;
  glm::vec2 at = Pixel(client);
  input_->Press(at);
  parade_hook_pointer(at.x, at.y, 1);
}

void WebPointer::Move(Source s, long finger, glm::vec2 client) {
  if (!input_ || source_ != s || (s == Source::Finger && finger != finger_)) return;
  glm::vec2 at = Pixel(client);
  input_->Drag(at);
  parade_hook_pointer(at.x, at.y, 1);
}

void WebPointer::Up(Source s, long finger, glm::vec2 client) {
  if (!input_ || source_ != s || (s == Source::Finger && finger != finger_)) return;
  glm::vec2 at = Pixel(client);
  input_->Drag(at);
  input_->Release();
  source_ = Source::None;
  parade_hook_pointer(at.x, at.y, 0);
}

}  // namespace web
