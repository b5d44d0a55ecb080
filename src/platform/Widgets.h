// Interface widgets on a 1080 x 1920 reference canvas.
// A widget's position is its transform's local x, y in canvas pixels relative to its
// parent widget (or, for a widget under a non-widget, to the canvas's bottom-left
// corner); local scale scales it about its centre. The renderer scales the canvas to
// the window.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/GameObject.h"

namespace engine {

constexpr float kCanvasWidth = 1080;
constexpr float kCanvasHeight = 1920;

class Engine;
struct Pointer;

class Widget : public Component {
 public:
  Vector2 size{100, 100};  // canvas pixels
  Vector3 color{1, 1, 1};
  float alpha = 1;
  // Centre of the widget in canvas pixels (bottom-left origin), through its parents.
  Vector2 CanvasPosition() const;
  // Canvas-space scale through its parents.
  Vector2 CanvasScale() const;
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
  // Runs the listeners once, as a tap on the button does; records a "click" event.
  void Press();
  // True when the canvas point lies inside the button.
  bool Contains(Vector2 canvasPoint) const;

 private:
  std::vector<std::function<void()>> listeners_;
};

// The canvas is fitted into the screen whole: one uniform scale, centred (bars on the
// long side when the aspect differs from 9:16).
float CanvasScaleFor(Vector2 screen);
// Canvas point of a screen pixel (bottom-left origin) for a screen of `screen` pixels.
Vector2 ScreenToCanvas(Vector2 screenPixel, Vector2 screen);
Vector2 CanvasToScreen(Vector2 canvasPoint, Vector2 screen);

// The enabled button on an active object under a screen pixel; the one created last
// (drawn on top) when several overlap. Null when none.
Button* ButtonAt(Engine& engine, Vector2 screenPixel);
// Presses the first enabled button on an active object with this object name.
// False when there is none.
bool ClickButton(Engine& engine, std::string_view objectName);

// Turns pointer presses into clicks: a press and a release over the same button
// press it once. Whoever owns the frame loop calls Update after each frame's input.
class ClickRouter {
 public:
  void Update(Engine& engine, const Pointer& pointer);

 private:
  const Button* pressed_ = nullptr;  // compared, never dereferenced
};

}  // namespace engine
