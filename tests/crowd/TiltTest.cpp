// The lean of the upper floors: a per-frame distance threshold and the step back.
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

}  // namespace
