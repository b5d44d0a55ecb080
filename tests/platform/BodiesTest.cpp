// Rigid bodies: forces, the explosion push, the ground, and activation.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/Physics.h"
#include "support/SceneFixture.h"

using engine::BoxCollider;
using engine::ForceMode;
using engine::GameObject;
using engine::Rigidbody;
using engine::Vector3;

class BodyTest : public SceneFixture {
 protected:
  // A dynamic body high above the ground, without gravity unless asked.
  Rigidbody* Dynamic(Vector3 pos, float mass = 2, bool gravity = false) {
    GameObject* g = Make("body");
    g->transform().SetPosition(pos);
    g->AddComponent<BoxCollider>();
    auto* rb = g->AddComponent<Rigidbody>();
    rb->mass = mass;
    rb->useGravity = gravity;
    rb->SetKinematic(false);
    return rb;
  }
};

// Impulse mode shows the push at once: velocity = force * falloff / mass along the
// direction from the (lowered) centre.
TEST_F(BodyTest, ExplosionDirectionAndFalloff) {
  const float s = std::sqrt(0.5f);
  struct Case {
    const char* what;
    Vector3 offset;  // body position minus centre
    float radius, upwards;
    Vector3 velocity;
  } cases[] = {
      {"a quarter of the radius away: three quarters of the push", {1, 0, 0}, 4, 0, {3.75f, 0, 0}},
      {"half the radius, behind", {0, 0, -2}, 4, 0, {0, 0, -2.5f}},
      {"at the radius: nothing", {4, 0, 0}, 4, 0, {0, 0, 0}},
      {"beyond the radius: nothing", {0, 5, 0}, 4, 0, {0, 0, 0}},
      {"at the centre: straight up, full push", {0, 0, 0}, 4, 0, {0, 5, 0}},
      {"lowered centre lifts the push, falloff from the real centre", {1, 0, 0}, 4, 1,
       {3.75f * s, 3.75f * s, 0}},
      {"a large modifier throws nearly straight up", {1, 0, 0}, 4, 500, {3.75f / 500.0f, 3.75f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vector3 centre(0, 10, 0);
    Rigidbody* rb = Dynamic(centre + c.offset);
    rb->AddExplosionForce(10, centre, c.radius, c.upwards, ForceMode::Impulse);
    ExpectNear(rb->velocity(), c.velocity, 1e-2f);
  }
}

// The plain force mode acts over one fixed step, then is gone.
TEST_F(BodyTest, ForceActsForOneStepImpulseAtOnce) {
  Rigidbody* pushed = Dynamic({0, 10, 0});
  Rigidbody* kicked = Dynamic({5, 10, 0});
  pushed->AddForce({120, 0, 0}, ForceMode::Force);
  kicked->AddForce({0, 0, 4}, ForceMode::Impulse);
  ExpectNear(pushed->velocity(), {0, 0, 0});
  ExpectNear(kicked->velocity(), {0, 0, 2});
  Step();
  ExpectNear(pushed->velocity(), {1, 0, 0});  // 120 / 2 * (1/60)
  Step(10);
  ExpectNear(pushed->velocity(), {1, 0, 0});
  ExpectNear(kicked->velocity(), {0, 0, 2});
  EXPECT_GT(kicked->transform().position().z, 0.3f);
}

TEST_F(BodyTest, KinematicBodyIgnoresForcesAndFollowsItsTransform) {
  GameObject* g = Make("cart");
  g->AddComponent<BoxCollider>();
  auto* rb = g->AddComponent<Rigidbody>();
  rb->AddForce({0, 0, 100}, ForceMode::Impulse);
  rb->AddExplosionForce(100, {0, 0, -1}, 5);
  g->transform().SetPosition({0, 2, 3});
  Step(10);
  ExpectNear(g->transform().position(), {0, 2, 3});
}

// The burst of an obstacle: made dynamic and pushed in the same frame.
TEST_F(BodyTest, SwitchedToDynamicFallsAndRestsOnTheGround) {
  GameObject* g = Make("piece");
  g->transform().SetPosition({0, 3, 0});
  g->transform().SetLocalScale({2, 2, 2});
  g->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
  auto* rb = g->AddComponent<Rigidbody>();
  Step(5);
  ExpectNear(g->transform().position(), {0, 3, 0});
  rb->SetKinematic(false);
  rb->AddExplosionForce(300, {0, 3, -1}, 5);
  StepSeconds(4);
  Vector3 p = g->transform().position();
  EXPECT_NEAR(p.y, 0.5f, 0.05f);  // half of 0.5 * 2
  EXPECT_GT(p.z, 0.5f);
}

TEST_F(BodyTest, DeactivatedBodyStopsAndResumesFromItsTransform) {
  Rigidbody* rb = Dynamic({0, 20, 0}, 1, true);
  GameObject& g = rb->gameObject();
  Step(10);
  float y = g.transform().position().y;
  EXPECT_LT(y, 20.0f);
  g.SetActive(false);
  Step(30);
  EXPECT_FLOAT_EQ(g.transform().position().y, y);
  g.transform().SetPosition({0, 10, 0});
  g.SetActive(true);
  Step();
  EXPECT_LT(g.transform().position().y, 10.0f);
  EXPECT_GT(g.transform().position().y, 9.9f);  // starts again from rest
}

// Code that moves a dynamic body's transform moves the body there.
TEST_F(BodyTest, MovedTransformTeleportsADynamicBody) {
  Rigidbody* rb = Dynamic({0, 10, 0});
  rb->AddForce({0, 0, 1}, ForceMode::VelocityChange);
  Step(5);
  rb->transform().SetPosition({7, 10, 0});
  Step();
  EXPECT_NEAR(rb->transform().position().x, 7.0f, 1e-3f);
  ExpectNear(rb->velocity(), {0, 0, 1});
}

TEST_F(BodyTest, NoStepAtTimeScaleZero) {
  Rigidbody* rb = Dynamic({0, 10, 0}, 1, true);
  eng().time.timeScale = 0;
  Step(30);
  ExpectNear(rb->transform().position(), {0, 10, 0});
}
