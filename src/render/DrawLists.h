// What one frame draws, gathered from the scene graph before any GL call: instances of
// a few primitive shapes, ground shadows, particle billboards. Plain data, no GL.
#pragma once

#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace render {

// Every procedural model is built from these, so the whole world draws in one
// instanced call per shape.
enum class Prim { Cube, Sphere, Cylinder, Cone, Count };
constexpr int kPrimCount = static_cast<int>(Prim::Count);

// Beyond this depth (world units along the view) a sphere is drawn with 20 faces, not 80.
constexpr float kFarSphere = 18;

// A glow that changes with time. The per-frame lists evaluate it when a part is added;
// the static scenery keeps it beside the vertices and the world shader evaluates it, so
// both compute the same brightness from the same numbers.
struct Flicker {
  float rate = 0;  // 0: steady; a blink's cycles per second, a pulse's radians per second
  float a = 0;     // a blink's phase in cycles; a pulse's base brightness
  float b = 0;     // a blink's lit share of a cycle; a pulse's amplitude
  float dim = 1;   // a blink's brightness while off; below 0 marks a pulse

  // Full brightness while fmod(time * rate + phase, 1) < duty, `dim` otherwise.
  static Flicker Blink(float rate, float phase, float duty, float dim) { return {rate, phase, duty, dim}; }
  // base + amplitude * sin(time * rate).
  static Flicker Pulse(float rate, float base, float amplitude) { return {rate, base, amplitude, -1}; }
  bool steady() const { return rate == 0; }
  float At(float time) const;
};

// One placed shape: the affine part of its model matrix and its colour. Alpha above 1
// marks an emissive part that ignores the light (windows, bulbs, sparks).
struct Instance {
  float c0[3], c1[3], c2[3], t[3];
  float rgba[4];
};
static_assert(sizeof(Instance) == 64);

// A soft dark disc on the ground under an object.
struct Shadow {
  float x, y, z, radius, alpha;
};

// Billboard shapes drawn by the particle shader.
enum class Sprite { Soft = 0, Star = 1, Ring = 2, Spark = 3 };

struct Billboard {
  float pos[3];
  float size;
  float rgba[4];
  float sprite;  // Sprite as a float, read by the shader
  float spin;    // radians
};

struct DrawLists {
  std::vector<Instance> prims[kPrimCount];
  std::vector<Shadow> shadows;
  std::vector<Billboard> particles;
  // Seconds at which flickers are evaluated.
  float time = 0;
  // Set while baking: flickers are kept in `flickers` (one for each instance of
  // `prims`) and the colours left unlit, for the shader to evaluate.
  bool keepFlicker = false;
  std::vector<Flicker> flickers[kPrimCount];

  void Clear() {
    for (auto& p : prims) p.clear();
    for (auto& f : flickers) f.clear();
    shadows.clear();
    particles.clear();
  }
  size_t InstanceCount() const {
    size_t n = 0;
    for (auto& p : prims) n += p.size();
    return n;
  }
  void Add(Prim p, const glm::mat4& m, glm::vec4 rgba, Flicker flicker = {});
  void Add(Prim p, const glm::mat4& m, glm::vec3 rgb) { Add(p, m, glm::vec4(rgb, 1.0f)); }
  void AddShadow(glm::vec3 at, float radius, float alpha) {
    shadows.push_back({at.x, at.y, at.z, radius, alpha});
  }
  void AddBillboard(glm::vec3 at, float size, glm::vec4 rgba, Sprite s, float spin = 0) {
    particles.push_back({{at.x, at.y, at.z}, size, {rgba.r, rgba.g, rgba.b, rgba.a},
                         static_cast<float>(s), spin});
  }
};

}  // namespace render
