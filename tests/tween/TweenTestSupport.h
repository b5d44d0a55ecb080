// Shared bits of the tween suites: the fixture and rotation comparisons.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenEngine.h"
#include "support/SceneFixture.h"

// Gives the tween suites a fixture that reaches the engine's tween system and makes objects at a
// given position, with helpers that compare rotations and vectors within a tolerance.
class TweenTest : public SceneFixture {
 protected:
  engine::TweenEngine& tweens() { return eng().tweens(); }
  engine::Transform& Obj(const char* name, engine::Vector3 pos = {0, 0, 0}) {
    engine::GameObject* go = Make(name);
    go->transform().SetPosition(pos);
    return go->transform();
  }
};

// Angle between two rotations, degrees.
inline float AngleDeg(engine::Quaternion a, engine::Quaternion b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped.
  float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  // Rounding can push d just past 1, where acos returns NaN. A d of 0 gives 180 degrees.
  return 2.0f * std::acos(d > 1 ? 1 : d) * 57.2957795f;
}

inline ::testing::AssertionResult Vec3Near(engine::Vector3 a, engine::Vector3 b, float eps) {
  if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not within "
                                       << eps << " of (" << b.x << ", " << b.y << ", " << b.z << ")";
}
#define EXPECT_VEC3_NEAR(a, b, eps) EXPECT_TRUE(Vec3Near((a), (b), (eps)))
