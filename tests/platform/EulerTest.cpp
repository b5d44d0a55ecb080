// FromEuler's shortcut for a turn about y alone must give the very bits of the full
// composition: saved replays and their digests depend on them.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/Math.h"

using namespace engine;

namespace {
Quaternion Composed(Vector3 d) {
  constexpr float kDeg = 3.14159265358979f / 180.0f;
  Quaternion qy = glm::angleAxis(d.y * kDeg, Vector3(0, 1, 0));
  Quaternion qx = glm::angleAxis(d.x * kDeg, Vector3(1, 0, 0));
  Quaternion qz = glm::angleAxis(d.z * kDeg, Vector3(0, 0, 1));
  return qy * qx * qz;
}
}  // namespace

TEST(MathEuler, YawOnlyMatchesTheFullCompositionBitForBit) {
  // Signed zeros, the turning points of sin and cos, wraps past a turn, tiny angles
  // whose sine underflows, and pitch or roll of -0 (which must not take the shortcut).
  const Vector3 cases[] = {
      {0, 0, 0},       {0, -0.0f, 0},   {0, 90, 0},       {0, -90, 0},     {0, 180, 0},
      {0, -180, 0},    {0, 360, 0},     {0, 359.9f, 0},   {0, 720.5f, 0},  {0, -1234.5f, 0},
      {0, 1e-40f, 0},  {0, -1e-30f, 0}, {0, 37.25f, 0},   {0, 1e30f, 0},   {-0.0f, 45, 0},
      {0, 45, -0.0f},  {-0.0f, -45, -0.0f}, {10, 45, 0},  {0, 45, 10},     {0, 0.001f, 0},
  };
  for (Vector3 d : cases) {
    Quaternion got = FromEuler(d), want = Composed(d);
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << d.x << " " << d.y << " " << d.z;
  }
  // A sweep of the yaws an idle turn passes through.
  for (int i = -4000; i <= 4000; ++i) {
    Vector3 d(0, static_cast<float>(i) * 0.1373f, 0);
    Quaternion got = FromEuler(d), want = Composed(d);
    ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << d.y;
  }
}
