// Draws the engine's scene graph: the 3D world from the main camera (sky, instanced
// low-poly models, ground shadows, particles, world-space labels), then the interface
// canvas on top. Reads the scene, never changes it. Needs a current GL context.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace render {

class GlContext;

struct FrameStats {
  int drawCalls = 0;
  int instances = 0;   // primitive instances of the 3D models
  int staticInstances = 0;  // of them, drawn from the static scenery's buffers
  int triangles = 0;   // of the 3D models
  int billboards = 0;  // particles
  int uiQuads = 0;     // interface and label quads
  int sceneWidth = 0, sceneHeight = 0;  // pixels the 3D scene was drawn at
  // Processor milliseconds the frame spent building what it hands to GL (the scene
  // walk, the models, the static scenery's choice and rebuilds, vertices transformed
  // here), GL calls not counted.
  double buildMs = 0;
  bool staticRebuilt = false;  // the static scenery was rebuilt for this frame
};

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Compiles the shaders and loads the font (`font`: a file or fontconfig pattern,
  // empty for DejaVu Sans). False with `error` only when GL itself fails; a missing
  // font leaves a message in fontMessage() and text drawn as boxes.
  bool Init(const GlContext& context, const std::string& font, std::string& error);
  const std::string& fontMessage() const;

  // Draws one frame into the current framebuffer of `width` x `height` pixels: the 3D
  // scene at sceneScale() of that per axis (offscreen, then stretched over the screen,
  // when below 1), the interface at full resolution.
  void Render(engine::Engine& eng, int width, int height);
  // Clamped to [0.5, 1]; 1 (the start) draws the scene straight into the framebuffer.
  void SetSceneScale(float scale);
  float sceneScale() const;
  const FrameStats& stats() const;
  // On (the start): scenery that stays put is drawn from buffers built once. Off:
  // every model is rebuilt every frame (for comparing the two).
  void SetStaticScenery(bool on);
  // Waits until the GL has finished the frame (for timing a software rasteriser).
  void Finish() const;

  // The last frame's pixels, RGBA rows from the top.
  bool ReadPixels(int width, int height, std::vector<uint8_t>& rgba) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Writes RGBA rows from the top as a PNG, replacing `path` whole (a link there is
// replaced, a FIFO or device refused); false with "cannot write PATH: CAUSE".
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error);

}  // namespace render
