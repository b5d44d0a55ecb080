// Camera follow: the rig's two targets and the plain z-only follow.
#include <gtest/gtest.h>

#include "platform/core/Camera.h"
#include "support/SceneFixture.h"
#include "ui/CameraController.h"
#include "ui/VirtualCameraController.h"

using engine::Vector3;

// Checks the two ways a camera is tied to the crowd. The virtual camera controller only hands its
// two targets to the rig, while the plain controller moves its own transform towards the target on
// z, frame by frame. The plain one is set up with Init and stays idle until StartFollow.
TEST_F(SceneFixture, VirtualCameraSetsFollowThenLookTarget) {
  engine::CameraRig* rig = nullptr;
  Utils::VirtualCameraController* vcam = nullptr;
  engine::Transform *crowd = nullptr, *look = nullptr;
  {
    auto b = Build();
    rig = Make("Camera")->AddComponent<engine::CameraRig>();
    vcam = Make("VirtualCamera")->AddComponent<Utils::VirtualCameraController>();
    vcam->_virtualCamera = rig;
    crowd = &Make("Crowd")->transform();
    look = &Make("PointToLook", &crowd->gameObject())->transform();
  }
  vcam->StartFollow(crowd, look);
  EXPECT_EQ(rig->follow, crowd);
  EXPECT_EQ(rig->lookAt, look);
}

namespace {

class CameraFollow : public SceneFixture {
 protected:
  void SetUp() override {
    auto b = Build();
    cam_ = Make("Camera")->AddComponent<Utils::CameraController>();
    // Its x and y differ from the target's, so a follow that also moved sideways or down would
    // show.
    cam_->transform().SetPosition(Vector3(1.5f, 6, 0));
    cam_->transform().SetLocalEulerAngles(Vector3(20, 0, 0));
    target_ = &Make("Crowd")->transform();
    target_->SetPosition(Vector3(-2, 0, 10));
  }
  float Gap() const { return target_->position().z - cam_->transform().position().z; }
  Utils::CameraController* cam_ = nullptr;
  engine::Transform* target_ = nullptr;
};

}  // namespace

// smoothSpeed 0.5 and frames of 0.1 s: each frame keeps 95 % of the gap; only z moves.
TEST_F(CameraFollow, ClosesFivePercentOfTheGapPerTenthOfASecond) {
  cam_->Init();
  Step(3, 0.1f);
  EXPECT_FLOAT_EQ(Gap(), 10.0f);  // idle until StartFollow
  const engine::Quaternion rotation = cam_->transform().rotation();
  cam_->StartFollow(target_);
  float expected = 10;
  for (int f = 0; f < 5; ++f) {
    Step(1, 0.1f);
    // The step is 0.5 * 0.1 = 0.05 of what is left, so the gap goes 10, 9.5, 9.025 and never quite
    // closes at this frame length.
    expected *= 0.95f;
    EXPECT_NEAR(Gap(), expected, 1e-4f);
  }
  EXPECT_FLOAT_EQ(cam_->transform().position().x, 1.5f);
  EXPECT_FLOAT_EQ(cam_->transform().position().y, 6.0f);
  EXPECT_EQ(cam_->transform().rotation(), rotation);
}

TEST_F(CameraFollow, StandsStillWhenPausedAndSnapsOnLongFrames) {
  cam_->Init();
  cam_->StartFollow(target_);
  eng().time.timeScale = 0;
  Step(10, 0.1f);
  EXPECT_FLOAT_EQ(Gap(), 10.0f);
  eng().time.timeScale = 1;
  // 0.5 * 2.5 = 1.25 is more than the whole gap; unlimited, it would carry the camera 2.5 past the
  // target.
  Step(1, 2.5f);
  EXPECT_FLOAT_EQ(Gap(), 0.0f);
}
