// Swipe recognition on a 1080 x 1920 screen: start and length thresholds, slow drags,
// diagonal flicks, the frame-counted cooldown and early releases, flicks that reach the
// pointer within a frame or two, and the arrow keys as swipes.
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
  void Key(engine::Key k) {
    eng().keyInput.Press(k, engine::InputSource::Keyboard);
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

// A quick flick whose moves reach the game together with its press or its release (a
// slow frame, a fast finger) is still one swipe: the pointer's queue shows the press at
// its own point and the last position held before the release.
TEST_F(SwipeDetectorTest, AFlickArrivingWithinAFrameOrTwoIsStillASwipe) {
  struct Op {
    char what;  // 'p'ress, 'd'rag, 'r'elease
    float x = 0, y = 0;
  };
  struct Case {
    const char* name;
    std::vector<std::vector<Op>> frames;  // the pointer's changes before each frame
    std::vector<std::string> dirs;
  };
  const std::vector<Case> cases = {
      {"all in one frame", {{{'p', 500, 900}, {'d', 650, 900}, {'d', 800, 900}, {'r'}}}, {"right"}},
      {"two frames", {{{'p', 500, 900}, {'d', 620, 900}}, {{'d', 300, 900}, {'r'}}}, {"left"}},
      {"three frames", {{{'p', 500, 900}}, {{'d', 560, 900}}, {{'d', 800, 900}, {'r'}}}, {"right"}},
      {"vertical, all in one frame", {{{'p', 540, 800}, {'d', 540, 1100}, {'r'}}}, {"up"}},
      {"diagonal, all in one frame", {{{'p', 800, 1300}, {'d', 500, 900}, {'r'}}}, {"left", "down"}},
      {"too short, all in one frame", {{{'p', 500, 900}, {'d', 600, 900}, {'r'}}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game_.reset();
    game_ = std::make_unique<TestGame>();
    CrowdTest::SetUp();
    MakeCrowd();
    Ready();
    for (const auto& frame : c.frames) {
      for (const Op& op : frame) {
        if (op.what == 'p') eng().pointerInput.Press(Vector2(op.x, op.y));
        else if (op.what == 'd') eng().pointerInput.Drag(Vector2(op.x, op.y));
        else eng().pointerInput.Release();
      }
      Step();
    }
    Step(3);
    EXPECT_EQ(Dirs(), c.dirs);
  }
}

// An arrow key is a swipe recognised at once: the same event and crowd command, and the
// same cooldown per axis as a drag, shared with the drags of its axis.
TEST_F(SwipeDetectorTest, AnArrowKeyIsOneSwipeThroughTheAxissCooldown) {
  CrowdTestAccess::SetWithSanta(*crowd, true);
  // The level's first second holds keys back too.
  Key(engine::Key::Left);
  EXPECT_TRUE(Dirs().empty());
  Ready();
  Key(engine::Key::Left);
  EXPECT_EQ(Dirs(), (std::vector<std::string>{"left"}));
  EXPECT_EQ(movement->CurrentLane(), 0);
  EXPECT_EQ(tutorial.left, 1);
  // The other axis is free at once; the same axis waits 60 frames, a drag's too.
  Key(engine::Key::Up);
  EXPECT_EQ(Swipes("up"), 1);
  EXPECT_EQ(tutorial.up, 1);
  Key(engine::Key::Right);  // frame 2 of the cooldown
  Step(55);
  Press(500);
  DragTo(800);              // frame 59: a drag is held back as well
  EXPECT_EQ(Swipes("right"), 0);
  Release();
  Key(engine::Key::Right);  // frame 61: free
  EXPECT_EQ(Swipes("right"), 1);
  EXPECT_EQ(movement->CurrentLane(), 1);
  // A key pressed in the cooldown is dropped, not kept for when it ends.
  Step(70);
  EXPECT_EQ(Swipes("right"), 1);
  // And a key ends a drag's tracking, as a recognised swipe does.
  Press(100);
  DragTo(150);  // tracking from 100
  Key(engine::Key::Down);
  EXPECT_EQ(Swipes("down"), 1);
}

TEST_F(SwipeDetectorTest, AKeyThroughAClosedGateIsAnsweredAsASwipeThere) {
  CrowdSetup s;
  s.startCount = 6;
  game_.reset();
  game_ = std::make_unique<TestGame>();
  CrowdTest::SetUp();
  MakeCrowd(s);
  CrowdTestAccess::SetWithSanta(*crowd, true);
  crowd->FreezeSwipeXLeft();
  crowd->FreezeSwipeYUp();
  Ready();
  // Recognised, then refused by the crowd: a nudge to the left, no floor, no tutorial.
  Key(engine::Key::Left);
  Step(5);  // the nudge's way out, a tenth of a second
  EXPECT_LT(X(), -0.4f);
  Key(engine::Key::Up);
  EXPECT_EQ(Dirs(), (std::vector<std::string>{"left", "up"}));
  EXPECT_EQ(movement->CurrentLane(), 1);
  EXPECT_EQ(crowd->SecondFloorCount(), 0);
  EXPECT_EQ(tutorial.left + tutorial.up, 0);
}

}  // namespace
