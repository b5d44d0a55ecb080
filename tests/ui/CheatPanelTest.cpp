// The debug finger overlay.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/widgets/Widgets.h"
#include "support/SceneFixture.h"
#include "ui/CheatPanel.h"

using engine::Vector2;
using engine::Vector3;

namespace {

class FingerOverlay : public SceneFixture {
 protected:
  void SetUp() override {
    // The panel's button shows only with the debug tools on (--debug, ?debug=1).
    eng().debugTools = true;
    auto b = Build();
    engine::GameObject* panel = Make("CheatPanel");
    panel_ = panel->AddComponent<CheatPanel>();
    finger_ = Make("Finger", panel);
    finger_->SetActive(false);
    panel_->finger = &finger_->transform();
    toggle_ = Make("fingerTrackingButton", panel)->AddComponent<engine::Button>();
    panel_->fingerTrackingButton = toggle_;
  }
  bool Shown() const { return finger_->activeSelf(); }
  Vector3 At() const { return finger_->transform().position(); }

  CheatPanel* panel_ = nullptr;
  engine::GameObject* finger_ = nullptr;
  engine::Button* toggle_ = nullptr;
};

}  // namespace

TEST_F(FingerOverlay, TrackingOffPressesNeverShowTheFinger) {
  Step(1);
  eng().pointerInput.Press(Vector2(300, 400));
  Step(1);
  eng().pointerInput.Drag(Vector2(350, 450));
  Step(1);
  EXPECT_FALSE(Shown());
  eng().pointerInput.Release();
  Step(1);
  EXPECT_FALSE(Shown());
}

TEST_F(FingerOverlay, TrackingOnFollowsAPressAndItsDrag) {
  Step(1);
  ASSERT_TRUE(game().Click("fingerTrackingButton"));
  Step(1);
  EXPECT_FALSE(Shown());  // not before the next press
  eng().pointerInput.Press(Vector2(300, 400));
  Step(1);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(At(), Vector3(300, 400, 0));
  eng().pointerInput.Drag(Vector2(320, 700));
  Step(1);
  EXPECT_EQ(At(), Vector3(320, 700, 0));
  eng().pointerInput.Release();
  Step(1);
  EXPECT_FALSE(Shown());
}

TEST_F(FingerOverlay, SwitchingOffWhileShownHidesAtOnce) {
  Step(1);
  ASSERT_TRUE(game().Click("fingerTrackingButton"));
  eng().pointerInput.Press(Vector2(10, 20));
  Step(1);
  ASSERT_TRUE(Shown());
  // Switched off in the frame of the click, though the finger is still down and moving.
  ASSERT_TRUE(game().Click("fingerTrackingButton"));
  eng().pointerInput.Drag(Vector2(50, 60));
  Step(1);
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(panel_->FingerTrackingOn());
}

// The finger is drawn on the reference canvas: on a half-size screen a pointer pixel is
// two canvas pixels (it used to be placed at the pixel's own number, off the finger).
TEST_F(FingerOverlay, FingerSitsUnderThePointerOnASmallerScreen) {
  eng().screenSize = Vector2(540, 960);
  Step(1);
  ASSERT_TRUE(game().Click("fingerTrackingButton"));
  eng().pointerInput.Press(Vector2(270, 480));
  Step(1);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(At(), Vector3(540, 960, 0));
}

// On any screen the drawn finger is centred under the touch: the press is a screen
// pixel, the finger a widget on the fitted canvas.
TEST_F(FingerOverlay, FingerIsDrawnUnderTheTouchOnAnyScreen) {
  auto* image = finger_->AddComponent<engine::Image>();
  image->size = Vector2(140, 140);
  struct Case {
    Vector2 screen, press;
  };
  const Case cases[] = {
      {{540, 960}, {270, 480}},     // half the reference canvas
      {{1080, 2340}, {980, 2200}},  // a tall phone: the canvas is fitted by its width
      {{1170, 2532}, {60, 90}},     // another phone, near a corner
      {{1920, 1080}, {1500, 300}},  // a landscape window
  };
  Step(1);
  ASSERT_TRUE(game().Click("fingerTrackingButton"));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y));
    eng().screenSize = c.screen;
    eng().pointerInput.Press(c.press);
    Step(1);
    ASSERT_TRUE(Shown());
    const engine::PixelRect r = image->ScreenRect();
    EXPECT_NEAR(r.x + 0.5f * r.w, c.press.x, 0.5f);
    EXPECT_NEAR(r.y + 0.5f * r.h, c.press.y, 0.5f);
    eng().pointerInput.Release();
    Step(1);
  }
}
