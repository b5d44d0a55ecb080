// Interface widgets on a 1080 x 1920 reference canvas.
// A widget's position is its transform's local x, y in canvas pixels relative to its
// parent widget (or, for a widget under a non-widget, to the canvas's bottom-left
// corner); local scale scales it about its centre. The reference canvas sits centred
// on the screen; a top-level widget's anchor moves it with a screen edge or corner
// when the screen is taller or wider than 9:16, so on a 9:16 screen every widget is
// exactly where its position says.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"

namespace engine {

constexpr float kCanvasWidth = 1080;
constexpr float kCanvasHeight = 1920;

class Engine;
struct Pointer;
struct ScreenInsets;

// A box in screen pixels, bottom-left origin.
struct PixelRect {
  float x = 0, y = 0, w = 0, h = 0;
};

// The screen edge or corner whose distance a top-level widget keeps from the reference
// canvas's matching edge; Center keeps it where the centred canvas puts it.
enum class Anchor { Center, Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight };
// Which sides grow by the screen's extra width or height beyond the centred canvas
// (a full-canvas image with Both covers the whole screen).
enum class Stretch { None, Horizontal, Vertical, Both };

// How the reference canvas sits on a screen: one uniform scale (the canvas's width fits
// a tall screen; a wide one fits its height, down to 1280 canvas pixels of it in
// landscape so the interface stays readable), the reference canvas centred. The screen
// and its safe area (the screen less its insets) span the edges below, in canvas
// pixels; on a 9:16 screen without insets they are 0, 1080, 0 and 1920.
struct CanvasFit {
  float scale = 1;         // screen pixels per canvas pixel
  Vector2 offset{0, 0};    // screen pixel of the reference canvas's bottom-left corner
  float left = 0, right = kCanvasWidth, bottom = 0, top = kCanvasHeight;
  float safeLeft = 0, safeRight = kCanvasWidth, safeBottom = 0, safeTop = kCanvasHeight;

  Vector2 ToScreen(Vector2 canvas) const { return offset + canvas * scale; }
  Vector2 ToCanvas(Vector2 pixel) const { return (pixel - offset) / scale; }
  // Canvas pixels an anchored widget moves by.
  Vector2 AnchorShift(Anchor a) const;
  // Canvas pixels a stretched widget grows by.
  Vector2 StretchGrowth(Stretch s) const;
};
CanvasFit FitCanvas(Vector2 screen, const ScreenInsets& insets);
CanvasFit FitCanvas(Vector2 screen);

class Widget : public Component {
 public:
  Vector2 size{100, 100};  // canvas pixels
  Vector3 color{1, 1, 1};
  float alpha = 1;
  // Only a top-level widget's anchor counts: widgets below one move with it.
  Anchor anchor = Anchor::Center;
  Stretch stretch = Stretch::None;
  // Centre of the widget in canvas pixels (bottom-left origin), through its parents
  // and the top-level widget's anchor on the engine's screen.
  Vector2 CanvasPosition() const;
  // Canvas-space scale through its parents.
  Vector2 CanvasScale() const;
  // Size in its own units, grown by its stretch on the engine's screen.
  Vector2 LayoutSize() const;
  // Its box on the engine's screen: a text's is its line box, measured as the renderer
  // measures without a font.
  PixelRect ScreenRect() const;
};

class Image : public Widget {
 public:
  std::string sprite;       // what the renderer draws ("bar", "heart", "finger", ...)
  bool filled = false;      // draws only the first fillAmount of its width
  float fillAmount = 1;
};

class Text : public Widget {
 public:
  std::string text;
  float fontSize = 64;      // canvas pixels
  // Across the position: 0 puts the text's left edge there, 0.5 centres it, 1 its right
  // edge (a counter that grows toward an icon stays clear of it).
  float alignment = 0.5f;
  bool worldSpace = false;  // drawn at the object's world position, facing the camera
};

class Button : public Widget {
 public:
  void AddListener(std::function<void()> onClick);
  void RemoveAllListeners();
  // True when the canvas point lies inside the button.
  bool Contains(Vector2 canvasPoint) const;

 private:
  // Presses come only from the frame's click dispatch (a tap, or a click asked by
  // name), so every press runs at the same point of a frame.
  friend class ClickRouter;
  // Runs the listeners once; records a "click" event.
  void Press();
  std::vector<std::function<void()>> listeners_;
};

// The scale of FitCanvas.
float CanvasScaleFor(Vector2 screen);
// Canvas point of a screen pixel (bottom-left origin) for a screen of `screen` pixels.
Vector2 ScreenToCanvas(Vector2 screenPixel, Vector2 screen);
Vector2 CanvasToScreen(Vector2 canvasPoint, Vector2 screen);

// The enabled button on an active object under a screen pixel; the one created last
// (drawn on top) when several overlap. Null when none. With `within`, only buttons
// under that transform count (a screen that takes every click while it shows).
Button* ButtonAt(const Engine& engine, Vector2 screenPixel, const Transform* within = nullptr);
// The enabled button on the first active object with this name or path ("Root/Child").
// Null when there is none.
Button* ButtonNamed(const Engine& engine, std::string_view nameOrPath);

// Turns a frame's input into button presses. The engine owns one and runs it right
// after each frame's input, before the fixed steps, so whatever a press asks for (a
// destroy, a scene load) lands at the end of that same frame.
class ClickRouter {
 public:
  // A tap on the named button in the next frame. False, and nothing queued, when no
  // such button is there now.
  bool Queue(const Engine& engine, std::string_view nameOrPath, const Transform* within = nullptr);
  // Presses the queued buttons in the order asked, then the button that this frame's
  // release is over when the press that began it was over the same one. With
  // `within`, only buttons under it are pressed (a screen that takes every click).
  void Dispatch(Engine& engine, const Pointer& pointer, const Transform* within = nullptr);

 private:
  std::vector<std::string> queued_;
  std::vector<std::string> dispatching_;  // the frame's batch: a listener may queue more
  const Button* pressed_ = nullptr;       // compared, never dereferenced
};

}  // namespace engine
