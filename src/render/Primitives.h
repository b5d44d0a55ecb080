// Indexed triangle meshes (positions only) of the primitive shapes, unit sized and
// centred: cube of side 1, sphere and cylinder of diameter 1, cone with its tip up.
// Faces share their corners: the flat shading needs no per-face vertices, and a
// shared vertex is shaded once.
#pragma once

#include <cstdint>
#include <vector>

#include "render/DrawLists.h"

namespace render {

struct PrimitiveMesh {
  std::vector<float> positions;   // x, y, z per vertex
  std::vector<uint16_t> indices;  // three per triangle, counter-clockwise from outside
};

PrimitiveMesh BuildPrimitive(Prim p);

// Writes the world position of the mesh point `p` (x, y, z) placed by `in` and then its
// colour: seven floats at `out`. The per-frame and the static buffers both use it, so
// a model lands on the same pixels whichever draws it.
inline void PlaceVertex(const Instance& in, const float* p, float* out) {
  for (int a = 0; a < 3; ++a) out[a] = in.c0[a] * p[0] + in.c1[a] * p[1] + in.c2[a] * p[2] + in.t[a];
  for (int a = 0; a < 4; ++a) out[3 + a] = in.rgba[a];
}
// The sphere for far away: the plain icosahedron (20 faces instead of 80).
PrimitiveMesh BuildFarSphere();

}  // namespace render
