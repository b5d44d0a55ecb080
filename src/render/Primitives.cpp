// Low-poly primitive shapes, wound counter-clockwise seen from outside.
#include "render/Primitives.h"

#include <cmath>
#include <map>
#include <tuple>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace render {
namespace {

using glm::vec3;

// Appends the corners in the order given, so the caller sets the winding: a, b, c must run
// counter-clockwise seen from outside.
void Tri(std::vector<float>& v, vec3 a, vec3 b, vec3 c) {
  for (vec3 p : {a, b, c}) {
    v.push_back(p.x);
    v.push_back(p.y);
    v.push_back(p.z);
  }
}

// Gives 12 triangles, or 36 corners in 108 floats; Weld brings them down to 8 shared vertices.
std::vector<float> Cube() {
  std::vector<float> v;
  const float h = 0.5f;
  // Each face as two triangles; axis and sign name the face.
  for (int axis = 0; axis < 3; ++axis) {
    for (int sign = -1; sign <= 1; sign += 2) {
      vec3 n(0), u(0), w(0);
      n[axis] = static_cast<float>(sign);
      u[(axis + 1) % 3] = 1;
      w[(axis + 2) % 3] = 1;
      // For a positive face u x w points along n. Swapping the two on the negative side turns the
      // product round, so both faces wind outward.
      if (sign < 0) std::swap(u, w);
      vec3 c = n * h;
      vec3 a = c - u * h - w * h, b = c + u * h - w * h, d = c + u * h + w * h, e = c - u * h + w * h;
      Tri(v, a, b, d);
      Tri(v, a, d, e);
    }
  }
  return v;
}

// The 12 raw corners lie about 1.9 from the centre, and `s` brings each onto radius 0.5. Welded,
// the split sphere has 42 vertices, the plain one 12.
std::vector<float> Sphere(bool subdivide = true) {
  // Icosahedron split once: 80 faces, round enough at the sizes drawn.
  const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
  std::vector<vec3> p = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                         {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  const int f[20][3] = {{0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11},
                        {1, 5, 9}, {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                        {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8}, {3, 8, 9},
                        {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
  std::vector<float> v;
  auto s = [](vec3 a) { return glm::normalize(a) * 0.5f; };
  for (auto& face : f) {
    vec3 a = p[face[0]], b = p[face[1]], c = p[face[2]];
    if (!subdivide) {
      Tri(v, s(a), s(b), s(c));
      continue;
    }
    // Neighbouring faces compute the same midpoint for their common edge, so Weld can join them
    // without a crack.
    vec3 ab = (a + b) * 0.5f, bc = (b + c) * 0.5f, ca = (c + a) * 0.5f;
    Tri(v, s(a), s(ab), s(ca));
    Tri(v, s(b), s(bc), s(ab));
    Tri(v, s(c), s(ca), s(bc));
    Tri(v, s(ab), s(bc), s(ca));
  }
  return v;
}

// The negative sine makes b0, b1, t1 wind outward as the angle grows. A cone takes its tip for
// both top points and skips the triangles that would collapse there, leaving two a side instead of
// four.
std::vector<float> Lathe(bool cone) {
  const int sides = 12;
  const float pi2 = 6.28318530718f;
  std::vector<float> v;
  for (int i = 0; i < sides; ++i) {
    float a0 = pi2 * i / sides, a1 = pi2 * (i + 1) / sides;
    vec3 b0(0.5f * std::cos(a0), -0.5f, -0.5f * std::sin(a0));
    vec3 b1(0.5f * std::cos(a1), -0.5f, -0.5f * std::sin(a1));
    vec3 t0 = cone ? vec3(0, 0.5f, 0) : vec3(b0.x, 0.5f, b0.z);
    vec3 t1 = cone ? vec3(0, 0.5f, 0) : vec3(b1.x, 0.5f, b1.z);
    Tri(v, b0, b1, t1);
    if (!cone) {
      Tri(v, b0, t1, t0);
      Tri(v, vec3(0, 0.5f, 0), t0, t1);
    }
    Tri(v, vec3(0, -0.5f, 0), b1, b0);
  }
  return v;
}

}  // namespace

// Welds equal corners of a triangle list into shared vertices.
PrimitiveMesh Weld(const std::vector<float>& tris) {
  // Corners match when they round to the same multiple of 0.00001, so the end of a Lathe ring
  // meets its start despite the rounding of sine and cosine.
  PrimitiveMesh m;
  std::map<std::tuple<long, long, long>, uint16_t> index;
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    auto key = std::make_tuple(std::lround(tris[i] * 1e5), std::lround(tris[i + 1] * 1e5),
                               std::lround(tris[i + 2] * 1e5));
    auto it = index.find(key);
    if (it == index.end()) {
      // Indices are 16 bits wide, so a mesh must stay within 65536 distinct corners.
      it = index.emplace(key, static_cast<uint16_t>(m.positions.size() / 3)).first;
      m.positions.insert(m.positions.end(), {tris[i], tris[i + 1], tris[i + 2]});
    }
    m.indices.push_back(it->second);
  }
  return m;
}

PrimitiveMesh BuildFarSphere() { return Weld(Sphere(false)); }

PrimitiveMesh BuildPrimitive(Prim p) {
  switch (p) {
    case Prim::Cube: return Weld(Cube());
    case Prim::Sphere: return Weld(Sphere());
    case Prim::Cylinder: return Weld(Lathe(false));
    case Prim::Cone: return Weld(Lathe(true));
    // A value without a shape gives an empty mesh.
    default: return {};
  }
}

}  // namespace render
