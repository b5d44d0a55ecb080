// Packing of one primitive instance.
#include "render/DrawLists.h"

namespace render {

void DrawLists::Add(Prim p, const glm::mat4& m, glm::vec4 rgba) {
  Instance in;
  // Columns 0 to 2 carry rotation and scale, column 3 the position. The bottom row is dropped, so
  // m must be affine.
  for (int k = 0; k < 3; ++k) {
    in.c0[k] = m[0][k];
    in.c1[k] = m[1][k];
    in.c2[k] = m[2][k];
    in.t[k] = m[3][k];
  }
  in.rgba[0] = rgba.r;
  in.rgba[1] = rgba.g;
  in.rgba[2] = rgba.b;
  in.rgba[3] = rgba.a;
  prims[static_cast<int>(p)].push_back(in);
}

}  // namespace render
