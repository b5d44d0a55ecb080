// The main camera's screen conversions and the follow-and-aim rig.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Camera.h"
#include "support/SceneFixture.h"

using engine::Camera;
using engine::CameraRig;
using engine::GameObject;
using engine::Vector3;

class CameraTest : public SceneFixture {
 protected:
  Camera* MakeCamera(const std::string& name, Vector3 pos, Vector3 euler, const std::string& tag = "") {
    GameObject* g = Make(name);
    g->SetTag(tag);
    g->transform().SetPosition(pos);
    g->transform().SetEulerAngles(euler);
    return g->AddComponent<Camera>();
  }
};

// fov 90 on a 2:1 screen: at depth 5 the view is 20 wide and 10 high.
TEST_F(CameraTest, ScreenCornersAtADepth) {
  eng().screenSize = {1000, 500};
  struct Case {
    const char* what;
    Vector3 euler;
    Vector3 screen;
    Vector3 world;
  } cases[] = {
      {"bottom left", {0, 0, 0}, {0, 0, 5}, {-10, 5, -5}},
      {"bottom right", {0, 0, 0}, {1000, 0, 5}, {10, 5, -5}},
      {"top left", {0, 0, 0}, {0, 500, 5}, {-10, 15, -5}},
      {"top right", {0, 0, 0}, {1000, 500, 5}, {10, 15, -5}},
      {"centre", {0, 0, 0}, {500, 250, 5}, {0, 10, -5}},
      // Turned to look along +x: screen right is world -z.
      {"turned, bottom left", {0, 90, 0}, {0, 0, 5}, {5, 5, 0}},
      {"turned, top right", {0, 90, 0}, {1000, 500, 5}, {5, 15, -20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Camera* cam = MakeCamera("cam", {0, 10, -10}, c.euler);
    cam->fieldOfView = 90;
    Vector3 w = cam->ScreenToWorldPoint(c.screen);
    ExpectNear(w, c.world);
    ExpectNear(cam->WorldToScreenPoint(w), c.screen, 1e-2f);
    // The matrices the renderer uses put the point at the same place on the screen.
    glm::vec4 clip = cam->ProjectionMatrix(2.0f) * cam->ViewMatrix() * glm::vec4(w, 1);
    Vector3 ndc = Vector3(clip) / clip.w;
    EXPECT_NEAR((ndc.x + 1) * 500, c.screen.x, 1e-2f);
    EXPECT_NEAR((ndc.y + 1) * 250, c.screen.y, 1e-2f);
    eng().Destroy(&cam->gameObject());
    Step();
  }
}

// The road's width stays in view on a screen taller than 9:16; a wider one keeps the
// height and shows more at the sides. Half-extents of the view at depth 10, fov 60.
TEST_F(CameraTest, TallScreensKeepTheReferenceWidth) {
  Camera* cam = MakeCamera("cam", {0, 0, 0}, {0, 0, 0});
  cam->fieldOfView = 60;
  const float halfH916 = 10 * std::tan(30 * 3.14159265f / 180);
  const float halfW916 = halfH916 * 9 / 16;
  struct Case {
    const char* what;
    engine::Vector2 screen;
    float halfW, halfH;
  } cases[] = {
      {"9:16", {1080, 1920}, halfW916, halfH916},
      {"9:19.5 keeps the width", {1080, 2340}, halfW916, halfW916 * 2340 / 1080},
      {"3:4 keeps the height", {1536, 2048}, halfH916 * 0.75f, halfH916},
      {"landscape keeps the height", {2340, 1080}, halfH916 * 2340 / 1080, halfH916},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vector3 corner = cam->ScreenToWorldPoint({c.screen.x, c.screen.y, 10}, c.screen);
    EXPECT_NEAR(corner.x, c.halfW, 1e-3f);
    EXPECT_NEAR(corner.y, c.halfH, 1e-3f);
    glm::vec4 clip = cam->ProjectionMatrix(c.screen.x / c.screen.y) * cam->ViewMatrix() * glm::vec4(corner, 1);
    EXPECT_NEAR(clip.x / clip.w, 1, 1e-3f);
    EXPECT_NEAR(clip.y / clip.w, 1, 1e-3f);
  }
}

TEST_F(CameraTest, MainPrefersTheTaggedCamera) {
  EXPECT_EQ(Camera::Main(), nullptr);
  Camera* first = MakeCamera("Overlay", {0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(Camera::Main(), first);
  Camera* main = MakeCamera("Main", {0, 0, 0}, {0, 0, 0}, "MainCamera");
  EXPECT_EQ(Camera::Main(), main);
  main->gameObject().SetActive(false);
  EXPECT_EQ(Camera::Main(), first);
}

class RigTest : public SceneFixture {
 protected:
  void SetUp() override {
    target = Make("Crowd");
    look = Make("Look", target);
    look->transform().SetLocalPosition({0, 1, 4});
    cam = Make("Camera");
    rig = cam->AddComponent<CameraRig>();
    rig->followOffset = {0, 6, -9};
    rig->positionDamping = 0.5f;
  }
  GameObject* target = nullptr;
  GameObject* look = nullptr;
  GameObject* cam = nullptr;
  CameraRig* rig = nullptr;
};

TEST_F(RigTest, FirstTargetSnapsThenTheGapClosesExponentially) {
  Step();
  ExpectNear(cam->transform().position(), {0, 0, 0});  // no target: stays
  rig->SetFollow(&target->transform());
  rig->SetLookAt(&look->transform());
  Step();
  ExpectNear(cam->transform().position(), {0, 6, -9});
  ExpectNear(cam->transform().forward(), glm::normalize(Vector3(0, -5, 13)));
  // The crowd jumps 10 forward: after 0.5 s (one damping) e^-1 of the gap is left.
  target->transform().SetPosition({0, 0, 10});
  StepSeconds(0.5f);
  EXPECT_NEAR(cam->transform().position().z, 1 - 10 * std::exp(-1.0f), 0.02f);
  StepSeconds(5);
  ExpectNear(cam->transform().position(), {0, 6, 1}, 0.01f);
  ExpectNear(cam->transform().forward(), glm::normalize(Vector3(0, -5, 13)), 0.01f);
}

TEST_F(RigTest, OffsetTurnsWithTheTargetAndTimeScaleZeroHolds) {
  target->transform().SetEulerAngles({0, 90, 0});
  rig->SetFollow(&target->transform());
  Step();
  ExpectNear(cam->transform().position(), {-9, 6, 0});  // behind a target facing +x
  eng().time.timeScale = 0;
  target->transform().SetPosition({5, 0, 0});
  Step(30);
  ExpectNear(cam->transform().position(), {-9, 6, 0});
  rig->Snap();
  ExpectNear(cam->transform().position(), {-4, 6, 0});
}
