// Swipe recognition on a 1080 x 1920 screen: start and length thresholds, slow drags,
// diagonal flicks, the frame-counted cooldown and early releases.
#include "CrowdRig.h"

using engine::Vector2;

namespace {

class SwipeDetectorTest : public CrowdTest {
 protected:
  void SetUp() override {
    CrowdTest::SetUp();
    MakeCrowd();
  }
  void Press(float x, float y = 900) {
    eng().pointerInput.Press(Vector2(x, y));
    Step();
  }
  void DragTo(float x, float y = 900) {
    eng().pointerInput.Drag(Vector2(x, y));
    Step();
  }
  void Release() {
    eng().pointerInput.Release();
    Step();
  }
  // Lets the detector's start-of-level cooldown run out.
  void Ready() { Step(60); }
  // Directions of the swipe events so far, in order.
  std::vector<std::string> Dirs() const {
    std::vector<std::string> out;
    for (const engine::Event& e : game_->eng().events.events())
      if (e.type == "swipe") out.push_back(std::get<std::string>(*e.Get("dir")));
    return out;
  }
};

TEST_F(SwipeDetectorTest, AStartAboveAThousandthAndALengthAboveATenthMakeASwipe) {
  struct Case {
    const char* name;
    float sensitivity;
    std::vector<float> xs;  // pointer x in the frames after the press at x = 500
    int swipeAtStep;        // index into xs of the frame that swipes, -1 for none
  };
  const std::vector<Case> cases = {
      {"1.1 px start, then slow to 108.1", 1, {501.1f, 540, 580, 607.1f, 608.1f}, 4},
      {"exactly 108 px is no swipe", 1, {608, 608, 609}, 2},
      {"108 px to the left is none, 109 is", 1, {392, 391}, 1},
      {"1.0 px a frame never starts", 1, {501, 502, 503}, -1},
      {"sensitivity 2 starts at 0.6 px", 2, {500.6f, 501.2f, 609}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game_.reset();
    game_ = std::make_unique<TestGame>();
    CrowdTest::SetUp();
    MakeCrowd();
    crowd->swipeXSensitive = c.sensitivity;
    Ready();
    Press(500);
    for (size_t i = 0; i < c.xs.size(); ++i) {
      DragTo(c.xs[i]);
      const int expected = c.swipeAtStep >= 0 && static_cast<int>(i) >= c.swipeAtStep ? 1 : 0;
      EXPECT_EQ(Swipes("left") + Swipes("right"), expected) << "after x = " << c.xs[i];
    }
  }
}

TEST_F(SwipeDetectorTest, ASlowDragIsNeverASwipeHoweverLong) {
  Ready();
  Press(100, 100);
  // One pixel a frame on both axes, below 1.08 and 1.92 pixels.
  for (int i = 1; i <= 600; ++i) DragTo(100 + i, 100 + i);
  EXPECT_TRUE(Dirs().empty());
}

TEST_F(SwipeDetectorTest, ADiagonalFlickGivesBothSwipesLateralFirst) {
  Ready();
  Press(500, 500);
  DragTo(700, 800);
  EXPECT_EQ(Dirs(), (std::vector<std::string>{"right", "up"}));
  const auto& events = eng().events.events();
  long frames[2];
  int n = 0;
  for (const engine::Event& e : events)
    if (e.type == "swipe") frames[n++] = e.frame;
  EXPECT_EQ(frames[0], frames[1]);
  // The vertical minimum is a tenth of the height: 192 px down is none, 193 is one.
  Step(60);
  DragTo(700, 608);
  EXPECT_EQ(Swipes("down"), 0);
  DragTo(700, 607);
  EXPECT_EQ(Swipes("down"), 1);
}

TEST_F(SwipeDetectorTest, TheCooldownCountsFramesWhateverTheTimeScale) {
  for (float scale : {1.0f, 0.25f, 0.0f}) {
    SCOPED_TRACE(scale);
    game_.reset();
    game_ = std::make_unique<TestGame>();
    CrowdTest::SetUp();
    MakeCrowd();
    eng().time.timeScale = scale;
    // The level's first second is a cooldown too: frames 59 and 60 of the detector.
    Step(57);
    Press(100);       // frame 58
    DragTo(300);      // frame 59: still cooling down, the origin follows
    EXPECT_EQ(Swipes("right"), 0);
    DragTo(500);      // frame 60: a fresh 200 px from where the finger was
    EXPECT_EQ(Swipes("right"), 1);
    // After that swipe, 59 frames of cooldown, the 60th is free.
    Step(58);
    DragTo(700);
    EXPECT_EQ(Swipes("right"), 1);
    DragTo(900);
    EXPECT_EQ(Swipes("right"), 2);
    // The other axis keeps its own cooldown: free at once.
    DragTo(900, 1200);
    EXPECT_EQ(Swipes("up"), 1);
  }
}

TEST_F(SwipeDetectorTest, LiftingTheFingerEarlyRecognisesNothingAndClearsTheTracking) {
  Ready();
  Press(500);
  DragTo(550);  // tracking from 500, 50 px
  Release();
  EXPECT_TRUE(Dirs().empty());
  // A new touch starts from nothing: a slow drag from it does not finish the old swipe.
  Press(560);
  for (int i = 1; i <= 100; ++i) DragTo(560 + i);
  EXPECT_TRUE(Dirs().empty());
}

TEST_F(SwipeDetectorTest, TheMinimumLengthsComeFromTheDefaultsNotTheScene) {
  // As a scene would: values applied after the constructor built the detector.
  crowd->minXScreenPercentForSwipe = 0.5f;
  Ready();
  Press(100);
  DragTo(250);
  EXPECT_EQ(Swipes("right"), 1);
}

}  // namespace
