// Composition helper for the procedural models: a frame (model matrix) in which
// boxes, balls, cylinders and cones are placed by centre and size, in model units.
#pragma once

#include <glm/gtc/matrix_transform.hpp>

#include "render/DrawLists.h"

namespace render {

inline float Rad(float degrees) { return glm::radians(degrees); }

class Parts {
 public:
  Parts(DrawLists& out, const glm::mat4& frame) : out_(out), frame_(frame) {}

  const glm::mat4& frame() const { return frame_; }
  DrawLists& out() const { return out_; }

  // A frame moved, turned (degrees, applied yaw then pitch then roll) within this one.
  Parts At(glm::vec3 offset, glm::vec3 eulerDegrees = glm::vec3(0)) const {
    glm::mat4 m = glm::translate(frame_, offset);
    if (eulerDegrees.y != 0) m = glm::rotate(m, Rad(eulerDegrees.y), glm::vec3(0, 1, 0));
    if (eulerDegrees.x != 0) m = glm::rotate(m, Rad(eulerDegrees.x), glm::vec3(1, 0, 0));
    if (eulerDegrees.z != 0) m = glm::rotate(m, Rad(eulerDegrees.z), glm::vec3(0, 0, 1));
    return Parts(out_, m);
  }
  Parts Scaled(glm::vec3 s) const { return Parts(out_, glm::scale(frame_, s)); }

  void Box(glm::vec3 centre, glm::vec3 size, glm::vec4 rgba) const { Shape(Prim::Cube, centre, size, rgba); }
  void Ball(glm::vec3 centre, glm::vec3 size, glm::vec4 rgba) const { Shape(Prim::Sphere, centre, size, rgba); }
  // Cylinders and cones stand along y; a cone's tip points up.
  void Cyl(glm::vec3 centre, glm::vec3 size, glm::vec4 rgba) const { Shape(Prim::Cylinder, centre, size, rgba); }
  void Cone(glm::vec3 centre, glm::vec3 size, glm::vec4 rgba) const { Shape(Prim::Cone, centre, size, rgba); }

  // A glowing part whose brightness changes with time.
  void Box(glm::vec3 centre, glm::vec3 size, glm::vec4 rgba, Flicker f) const { Shape(Prim::Cube, centre, size, rgba, f); }
  void Ball(glm::vec3 centre, glm::vec3 size, glm::vec4 rgba, Flicker f) const { Shape(Prim::Sphere, centre, size, rgba, f); }
  void Cyl(glm::vec3 centre, glm::vec3 size, glm::vec4 rgba, Flicker f) const { Shape(Prim::Cylinder, centre, size, rgba, f); }

  void Box(glm::vec3 c, glm::vec3 s, glm::vec3 rgb) const { Box(c, s, glm::vec4(rgb, 1)); }
  void Ball(glm::vec3 c, glm::vec3 s, glm::vec3 rgb) const { Ball(c, s, glm::vec4(rgb, 1)); }
  void Cyl(glm::vec3 c, glm::vec3 s, glm::vec3 rgb) const { Cyl(c, s, glm::vec4(rgb, 1)); }
  void Cone(glm::vec3 c, glm::vec3 s, glm::vec3 rgb) const { Cone(c, s, glm::vec4(rgb, 1)); }

  // World point of a model-space point.
  glm::vec3 Point(glm::vec3 p) const { return glm::vec3(frame_ * glm::vec4(p, 1)); }

 private:
  void Shape(Prim p, glm::vec3 centre, glm::vec3 size, glm::vec4 rgba, Flicker f = {}) const {
    glm::mat4 m = glm::translate(frame_, centre);
    out_.Add(p, glm::scale(m, size), rgba, f);
  }
  DrawLists& out_;
  glm::mat4 frame_;
};

// Emissive colour: the shader skips the light for alpha above 1.
inline glm::vec4 Glow(glm::vec3 rgb) { return glm::vec4(rgb, 2.0f); }

}  // namespace render
