// Vector and rotation types of the engine, and the Euler convention every file shares.
#pragma once

#ifndef GLM_FORCE_CTOR_INIT
#define GLM_FORCE_CTOR_INIT
#endif
#include <cmath>
#include <cstdint>
#include <cstring>
#include <glm/vec3.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

namespace engine {

using Vector3 = glm::vec3;
using Vector2 = glm::vec2;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

// The bits of a float (std::bit_cast is missing from the web build's library).
inline uint32_t FloatBits(float v) {
  uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// Bit-for-bit equality of two values of a plain type: -0 differs from 0 and a NaN
// equals its own bits, so a kept value counts as changed exactly when its bits did.
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Euler angles are degrees, composed as R = Ry(yaw) * Rx(pitch) * Rz(roll).
Quaternion FromEuler(Vector3 degrees);
// FromEuler(Vector3(+0, yaw, +0)) bit for bit, for a frame loop's turns about y: false,
// with q untouched, when the sine or cosine of half the yaw is zero or not finite (then
// FromEuler has the answer).
inline bool FromYaw(float yawDegrees, Quaternion& q) {
  constexpr float kDegrees = 3.14159265358979f / 180.0f;
  const float half = yawDegrees * kDegrees * 0.5f;
  const float s = std::sin(half), c = std::cos(half);
  // Finite and non-zero, each in one compare of its magnitude's bits.
  auto usable = [](float v) { return (FloatBits(v) & 0x7FFFFFFFu) - 1u < 0x7F7FFFFFu; };
  if (!usable(s) || !usable(c)) return false;
  // The products with the unit pitch and roll quaternions leave exactly these (checked
  // against the full composition for every float yaw).
  q = Quaternion(c, 0, s, 0);
  return true;
}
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
