// Euler conversion and look rotations in the engine's axis convention.
#include "platform/core/Math.h"

#include <cmath>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {
constexpr float kDeg = 3.14159265358979f / 180.0f;
float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  // keep 359.99997 from printing as 360
  if (a >= 360.0f - 1e-4f) a = 0.0f;
  return a;
}
}  // namespace

Quaternion FromEuler(Vector3 d) {
  // A turn about y alone (pitch and roll exactly +0, the idle spins) needs one sine.
  Quaternion q;
  if ((FloatBits(d.x) | FloatBits(d.z)) == 0 && FromYaw(d.y, q)) return q;
  Quaternion qy = glm::angleAxis(d.y * kDeg, Vector3(0, 1, 0));
  Quaternion qx = glm::angleAxis(d.x * kDeg, Vector3(1, 0, 0));
  Quaternion qz = glm::angleAxis(d.z * kDeg, Vector3(0, 0, 1));
  return qy * qx * qz;
}

Vector3 ToEuler(Quaternion q) {
  // Decompose R = Ry * Rx * Rz. With m = rotation matrix (column-major glm),
  // m[2][1] = -sin(pitch).
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  float sp = -m[2][1];
  sp = sp > 1 ? 1 : (sp < -1 ? -1 : sp);
  float pitch = std::asin(sp);
  float yaw, roll;
  if (std::fabs(sp) < 0.9999f) {
    yaw = std::atan2(m[2][0], m[2][2]);
    roll = std::atan2(m[0][1], m[1][1]);
  } else {
    // gimbal lock: fold roll into yaw
    yaw = std::atan2(-m[0][2], m[0][0]);
    roll = 0;
  }
  return Vector3(Wrap360(pitch / kDeg), Wrap360(yaw / kDeg), Wrap360(roll / kDeg));
}

Quaternion LookRotation(Vector3 dir, Vector3 up) {
  float len = glm::length(dir);
  if (len < 1e-6f) return Quaternion(1, 0, 0, 0);
  Vector3 f = dir / len;
  Vector3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) r = glm::cross(Vector3(0, 0, 1), f);
  if (glm::length(r) < 1e-6f) r = Vector3(1, 0, 0);
  r = glm::normalize(r);
  Vector3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

float Distance(Vector3 a, Vector3 b) { return std::sqrt(SqrDistance(a, b)); }
float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace engine
