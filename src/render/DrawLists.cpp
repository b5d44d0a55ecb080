// Packing of one primitive instance.
#include "render/DrawLists.h"

#include <cmath>

namespace render {

// The world shader's flicker repeats this formula; keep the two alike.
float Flicker::At(float time) const {
  if (steady()) return 1;
  if (dim < 0) return a + b * std::sin(time * rate);
  return std::fmod(time * rate + a, 1.0f) < b ? 1.0f : dim;
}

void DrawLists::Add(Prim p, const glm::mat4& m, glm::vec4 rgba, Flicker flicker) {
  if (keepFlicker) {
    flickers[static_cast<int>(p)].push_back(flicker);
  } else if (!flicker.steady()) {
    const float k = flicker.At(time);
    rgba.r *= k;
    rgba.g *= k;
    rgba.b *= k;
  }
  Instance in;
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
