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
// The sphere for far away: the plain icosahedron (20 faces instead of 80).
PrimitiveMesh BuildFarSphere();

}  // namespace render
