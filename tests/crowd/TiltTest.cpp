// The lean of the upper floors: a per-frame distance threshold and the step back.
#include <algorithm>
#include <cmath>
#include <random>

#include "CrowdRig.h"

namespace {

// One step with the defaults: 5 x 10 degrees per second over 1/60 s.
constexpr float kStep = 50.0f / 60.0f;

class TiltTest : public CrowdTest {
 protected:
  void SetUp() override {
    CrowdTest::SetUp();
    MakeCrowd();
    Step();  // first call: no movement yet
  }
  float Roll(engine::Transform* floor) const { return SignedAngle(floor->localEulerAngles().z); }
  // Moves the crowd sideways by dx per frame for `frames` frames.
  void Slide(float dx, int frames) {
    for (int i = 0; i < frames; ++i) {
      crowd->transform().SetPosition(engine::Vector3(X() + dx, 0, 0));
      Step();
    }
  }
  void Fresh() {
    game_.reset();
    game_ = std::make_unique<TestGame>();
    SetUp();
  }
};

TEST_F(TiltTest, OnlyMovementAboveATenthPerFrameLeansTheUpperFloors) {
  struct Case {
    float dx;
    int frames;
    float roll;
    float timeScale = 1;
  };
  const Case cases[] = {
      {5.0f / 60.0f, 30, 0},  // 5 units per second
      {0.1f, 1, 0},           // exactly the threshold
      {0.101f, 1, kStep},
      {0.2f, 10, 10 * kStep},
      {0.2f, 30, 15},         // held at the angle
      {-0.2f, 10, -10 * kStep},
      {0.2f, 10, 5 * kStep, 0.5f},  // the step follows game time
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("dx " + std::to_string(c.dx) + " for " + std::to_string(c.frames) + " frames at time scale " +
                 std::to_string(c.timeScale));
    Fresh();
    eng().time.timeScale = c.timeScale;
    Slide(c.dx, c.frames);
    EXPECT_NEAR(Roll(formation->SecondFloor()), c.roll, 0.01f);
    EXPECT_NEAR(Roll(formation->ThirdFloor()), c.roll, 0.01f);
    EXPECT_NEAR(Roll(formation->FirstFloor()), 0, 1e-4f);
  }
}

TEST_F(TiltTest, TheFloorsStraightenOneStepAFrameAndSwingThroughUprightOnReversal) {
  Slide(0.2f, 30);
  ASSERT_NEAR(Roll(formation->SecondFloor()), 15, 0.01f);
  Slide(0, 1);
  EXPECT_NEAR(Roll(formation->SecondFloor()), 15 - kStep, 0.01f);
  Slide(0, 17);
  EXPECT_NEAR(Roll(formation->SecondFloor()), 0, 0.01f);
  EXPECT_NEAR(Roll(formation->ThirdFloor()), 0, 0.01f);

  Slide(0.2f, 30);
  Slide(-0.2f, 18);
  EXPECT_NEAR(Roll(formation->SecondFloor()), 0, 0.01f);
  Slide(-0.2f, 18);
  EXPECT_NEAR(Roll(formation->SecondFloor()), -15, 0.01f);
}

// A tutorial stands the game still in mid-lean (time scale 0: steps of 0 degrees);
// once time runs again the floors go on straightening, one step a frame.
TEST_F(TiltTest, AStandstillInMidLeanDoesNotStopTheTurn) {
  Slide(0.2f, 3);
  engine::Transform* floors[2] = {formation->SecondFloor(), formation->ThirdFloor()};
  float leaning[2];
  for (int i = 0; i < 2; ++i) {
    leaning[i] = std::fabs(Roll(floors[i]));
    ASSERT_GT(leaning[i], 2 * kStep) << "floor " << i + 2;
  }
  eng().time.timeScale = 0;
  Step(3);
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(std::fabs(Roll(floors[i])), leaning[i], 1e-3f) << "floor " << i + 2;
  eng().time.timeScale = 1;
  Step();
  for (int i = 0; i < 2; ++i)
    EXPECT_NEAR(std::fabs(Roll(floors[i])), leaning[i] - kStep, 1e-3f) << "floor " << i + 2 << " after the standstill";
}

// The tilt keeps each floor's last turn and reuses it while its inputs are the same
// bits. Against a turn worked out afresh every frame from the floor's rotation, over
// random slides, time scales and rotations set from outside, the floors agree.
TEST_F(TiltTest, KeptTurnsMatchATurnWorkedOutAfreshEveryFrame) {
  auto rotateTowards = [](engine::Quaternion from, engine::Quaternion to, float maxDegrees) {
    float dot = std::min(1.0f, std::fabs(glm::dot(from, to)));
    float angle = glm::degrees(2.0f * std::acos(dot));
    if (angle <= maxDegrees || angle <= 1e-4f) return to;
    return glm::slerp(from, to, maxDegrees / angle);
  };
  for (unsigned seed : {1u, 5u, 23u}) {
    SCOPED_TRACE(seed);
    Fresh();
    std::mt19937 rng(seed);
    const float dxs[] = {0, 0, 0.05f, 0.1f, 0.1001f, 0.2f, -0.2f, -0.1001f, -0.1f};
    const float scales[] = {1, 1, 1, 0.5f, 0.25f};
    float lastX = X();
    for (int frame = 0; frame < 600; ++frame) {
      if (rng() % 40 == 0) eng().time.timeScale = scales[rng() % 5];
      // Now and then something else turns a floor: the kept turn no longer applies.
      if (rng() % 25 == 0) {
        engine::Transform* f = rng() % 2 ? formation->SecondFloor() : formation->ThirdFloor();
        f->SetLocalRotation(engine::FromEuler(engine::Vector3(0, 0, static_cast<float>(rng() % 31) - 15)));
      }
      const float x = lastX + dxs[rng() % 9];
      crowd->transform().SetPosition(engine::Vector3(x, 0, 0));
      const float dx = x - lastX;
      const float roll = dx > 0.1f ? crowd->AngleRotateTo() : dx < -0.1f ? -crowd->AngleRotateTo() : 0.0f;
      const float step = crowd->AngleRotateSpeed() * (eng().time.timeScale / 60.0f) * 10.0f;
      const engine::Quaternion target = engine::FromEuler(engine::Vector3(0, 0, roll));
      engine::Quaternion want[2];
      engine::Transform* floors[2] = {formation->SecondFloor(), formation->ThirdFloor()};
      for (int i = 0; i < 2; ++i)
        want[i] = rotateTowards(engine::FromEuler(floors[i]->localEulerAngles()), target, step);
      Step();
      lastX = x;
      for (int i = 0; i < 2; ++i) {
        const engine::Quaternion got = floors[i]->localRotation();
        ASSERT_NEAR(std::fabs(glm::dot(got, want[i])), 1.0f, 1e-5f) << "floor " << i + 2 << ", frame " << frame;
      }
    }
  }
}

}  // namespace
