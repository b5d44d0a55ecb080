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

  void Clear() {
    for (auto& p : prims) p.clear();
    shadows.clear();
    particles.clear();
  }
  size_t InstanceCount() const {
    size_t n = 0;
    for (auto& p : prims) n += p.size();
    return n;
  }
  void Add(Prim p, const glm::mat4& m, glm::vec4 rgba);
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
