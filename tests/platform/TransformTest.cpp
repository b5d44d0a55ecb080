// Transforms under parenting, and the Euler convention.
#include <gtest/gtest.h>

#include "support/SceneFixture.h"

using engine::Vector3;

namespace {
// Transform math is exact to well below the shared default tolerance.
constexpr float kEps = 1e-4f;
}  // namespace

class TransformTest : public SceneFixture {};

TEST_F(TransformTest, EulerRollTurnsXIntoY) {
  auto* a = Make("a");
  // Fixes the sign of a roll: +x goes to (cos 90, sin 90, 0) = (0, 1, 0); the opposite sense would
  // give (0, -1, 0).
  a->transform().SetLocalEulerAngles({0, 0, 90});
  ExpectNear(a->transform().right(), {0, 1, 0}, kEps);
}

TEST_F(TransformTest, EulerRoundTrip) {
  // Angles must come back within 0 to 360: 270 may not return as -90, nor 359 as -1.
  struct Case { Vector3 in; } cases[] = {{{0, 0, 0}}, {{10, 20, 30}}, {{0, 270, 0}}, {{350, 5, 15}}, {{0, 0, 359}}};
  for (auto& c : cases) {
    auto* a = Make("a");
    a->transform().SetLocalEulerAngles(c.in);
    // Looser than kEps because these are degrees: near 359 neighbouring floats are already about
    // 3e-5 apart.
    ExpectNear(a->transform().localEulerAngles(), c.in, 1e-2f);
  }
}

TEST_F(TransformTest, WorldAndLocalRoundTripUnderRotatedScaledParent) {
  auto* p = Make("p");
  p->transform().SetLocalPosition({1, 2, 3});
  p->transform().SetLocalEulerAngles({0, 90, 0});
  p->transform().SetLocalScale({2, 2, 2});
  auto* c = Make("c", p);
  c->transform().SetLocalPosition({0, 0, 1});
  // +z of a parent turned 90 degrees about y points along +x; scale 2 doubles it.
  ExpectNear(c->transform().position(), {3, 2, 3}, kEps);
  // A world position has to be carried back through the parent: the offset (4, 3, 2) halves to (2,
  // 1.5, 1), and undoing the turn gives local (-1, 1.5, 2).
  c->transform().SetPosition({5, 5, 5});
  ExpectNear(c->transform().position(), {5, 5, 5}, kEps);
  ExpectNear(c->transform().InverseTransformPoint(c->transform().TransformPoint({1, 1, 1})), {1, 1, 1}, kEps);
}

TEST_F(TransformTest, ReparentKeepsWorldPoseOrLocalValues) {
  auto* p = Make("p");
  p->transform().SetLocalPosition({10, 0, 0});
  p->transform().SetLocalEulerAngles({0, 45, 0});
  auto* c = Make("c");
  c->transform().SetLocalPosition({1, 1, 1});
  engine::Quaternion before = c->transform().rotation();
  c->transform().SetParent(&p->transform());
  ExpectNear(c->transform().position(), {1, 1, 1}, kEps);
  // A dot product of 1 between unit quaternions means the same rotation; the negated quaternion,
  // though an equal rotation, would give -1 and fail.
  EXPECT_NEAR(glm::dot(before, c->transform().rotation()), 1.0f, 1e-4f);
  c->transform().SetParent(nullptr);
  ExpectNear(c->transform().position(), {1, 1, 1}, kEps);
  auto* d = Make("d");
  d->transform().SetLocalPosition({0, 0, 1});
  // Passing false keeps the local values, so the object moves in the world, to about (10.71, 0,
  // 0.71).
  d->transform().SetParent(&p->transform(), false);
  ExpectNear(d->transform().localPosition(), {0, 0, 1}, kEps);
}

TEST_F(TransformTest, ReparentUnderDescendantIsRefused) {
  auto* a = Make("a");
  auto* b = Make("b", a);
  // Accepting this would close a loop, and a walk up through parent() would never end. Both links
  // must stay as they were.
  a->transform().SetParent(&b->transform());
  EXPECT_EQ(a->transform().parent(), nullptr);
  EXPECT_EQ(b->transform().parent(), &a->transform());
}

TEST_F(TransformTest, LookAtKeepsUp) {
  auto* a = Make("a");
  a->transform().LookAt({5, 0, 0});
  ExpectNear(a->transform().forward(), {1, 0, 0}, kEps);
  // Facing the target leaves the roll about the forward axis free, so up is checked as well.
  ExpectNear(a->transform().up(), {0, 1, 0}, kEps);
}
