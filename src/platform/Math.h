// Vector and rotation types of the engine, and the Euler convention every file shares.
#pragma once

#ifndef GLM_FORCE_CTOR_INIT
#define GLM_FORCE_CTOR_INIT
#endif
#include <glm/vec3.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

namespace engine {

using Vector3 = glm::vec3;
using Vector2 = glm::vec2;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

// Euler angles are degrees, composed as R = Ry(yaw) * Rx(pitch) * Rz(roll).
Quaternion FromEuler(Vector3 degrees);
Vector3 ToEuler(Quaternion q);  // each angle in [0, 360)

// Rotation that turns +z toward `direction` with +y kept up (identity for a zero direction).
Quaternion LookRotation(Vector3 direction, Vector3 up = Vector3(0, 1, 0));

inline float SqrDistance(Vector3 a, Vector3 b) {
  Vector3 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z;
}
float Distance(Vector3 a, Vector3 b);
float Clamp01(float v);
float Lerp(float a, float b, float t);

}  // namespace engine
