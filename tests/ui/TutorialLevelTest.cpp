// The tutorial levels played through a whole small level with real swipes.
#include <gtest/gtest.h>

#include <functional>

#include "crowd/Crowd.h"
#include "crowd/CrowdMovement.h"
#include "support/LevelSceneText.h"
#include "flow/StoredSettings.h"
#include "support/SceneFixture.h"
#include "ui/Tutorial.h"
#include "ui/Tutorial01.h"
#include "ui/Tutorial03.h"

namespace {

using level_scene::Swipe;

// The tutorial object with its two step triggers across the road at z 15 and z 40.
std::string TutorialObject(int which) {
  const std::string k = which == 1 ? "01" : "03";
  auto step = [&](const char* name, int z) {
    return std::string(R"({"name": ")") + name + R"(", "position": [0, 1, )" + std::to_string(z) +
           R"(], "components": [{"type": "BoxCollider", "size": [20, 4, 1]},
             {"type": "Tutorial)" + k + "_" + name + R"(", "tutorial)" + k + R"(": "Tutorial)" + k + R"("}]})";
  };
  return R"({"name": "Tutorial)" + k + R"(", "components": [{"type": "Tutorial)" + k +
         R"(", "crowd": "Crowd"}], "children": [)" + step("FirstStep", 15) + "," + step("SecondStep", 40) + "]}";
}

class TutorialRun : public ::testing::Test {
 protected:
  void Load(int which, int loops = 0) {
    StoredSettings::Write(g_.eng().settings, StoredSettings::kLevelLoop, loops);
    ASSERT_EQ(level_scene::AddLevelPrefabs(g_), "");
    ASSERT_EQ(g_.LoadSceneText(level_scene::LevelScene(TutorialObject(which))), "");
    crowd_ = g_.eng().FindObjectOfType<Crowd>();
    movement_ = g_.eng().FindObjectOfType<CrowdMovement>();
    g_.Step(90);  // Santa joins; the detector's start cooldown runs out
    ASSERT_TRUE(crowd_->WithSanta());
  }
  // Steps until `done` holds (at most `limit` frames); the frames it took, or -1.
  int StepUntil(const std::function<bool()>& done, int limit = 1200) {
    for (int f = 1; f <= limit; ++f) {
      g_.Step(1);
      if (done()) return f;
    }
    return -1;
  }
  // Swipes and returns the frames from the swipe's first frame to `flag` turning true
  // (-1 if it never did).
  int SwipeUntil(const char* dir, const bool& flag) {
    const bool before = flag;
    int at = -1;
    engine::Vector2 from(540, 960);
    const std::string d = dir;
    engine::Vector2 step = d == "left" ? engine::Vector2(-100, 0) : d == "right" ? engine::Vector2(100, 0)
                           : d == "up" ? engine::Vector2(0, 120) : engine::Vector2(0, -120);
    auto frame = [&](int n) {
      g_.Step(1);
      if (at < 0 && flag != before) at = n;
    };
    g_.eng().pointerInput.Press(from);
    frame(0);
    g_.eng().pointerInput.Drag(from + step);
    frame(1);
    g_.eng().pointerInput.Drag(from + step * 2.0f);
    frame(2);
    g_.eng().pointerInput.Release();
    frame(3);
    return at;
  }
  float Scale() { return g_.eng().time.timeScale; }
  std::string Hint() { return Tutorial::Instance->HintName(); }
  bool StepObjectActive(const char* path) { return g_.eng().FindObject(path) != nullptr; }

  TestGame g_;
  Crowd* crowd_ = nullptr;
  CrowdMovement* movement_ = nullptr;
};

}  // namespace

TEST_F(TutorialRun, Tutorial01LaneChangeLesson) {
  Load(1);
  auto* t = g_.eng().FindObjectOfType<Tutorial01>();
  const int floor = crowd_->SantaPointFloor();

  // Before step 1 every swipe is refused and the tutorial is not told.
  Swipe(g_, "left");
  Swipe(g_, "up");
  g_.Step(30);
  EXPECT_EQ(movement_->CurrentLane(), 1);
  EXPECT_EQ(crowd_->SantaPointFloor(), floor);
  EXPECT_FALSE(t->_firstStepDone);

  // The trigger fires in a fixed step; the ramp's first 1/60 s runs in that frame.
  ASSERT_GT(StepUntil([&] { return !StepObjectActive("Tutorial01/FirstStep"); }), 0);
  g_.Step(10);
  EXPECT_EQ(Hint(), "none");
  EXPECT_GT(Scale(), 0.0f);
  g_.Step(1);  // 0.2 s of real time after the trigger
  EXPECT_EQ(Scale(), 0.0f);
  EXPECT_EQ(Hint(), "left");

  // A swipe left within the next 0.5 s is refused.
  g_.Step(6);
  Swipe(g_, "left");
  EXPECT_FALSE(t->_firstStepDone);
  EXPECT_EQ(movement_->CurrentLane(), 1);
  g_.Step(70);  // past the gate's delay and the detector's cooldown
  EXPECT_EQ(Scale(), 0.0f);

  ASSERT_GE(SwipeUntil("left", t->_firstStepDone), 0);
  EXPECT_EQ(movement_->CurrentLane(), 0);
  EXPECT_EQ(Hint(), "left");
  const int resumed = StepUntil([&] { return Scale() == 1.0f; }, 20);
  EXPECT_GE(resumed, 8);
  EXPECT_LE(resumed, 12);
  EXPECT_EQ(Hint(), "none");

  // Between the steps a swipe right is refused.
  g_.Step(70);
  Swipe(g_, "right");
  g_.Step(10);
  EXPECT_EQ(movement_->CurrentLane(), 0);

  ASSERT_GT(StepUntil([&] { return !StepObjectActive("Tutorial01/SecondStep"); }), 0);
  g_.Step(12);
  EXPECT_EQ(Hint(), "right");
  g_.Step(40);
  ASSERT_GE(SwipeUntil("right", t->_secondStepDone), 0);
  EXPECT_EQ(movement_->CurrentLane(), 1);
  EXPECT_GT(StepUntil([&] { return Scale() == 1.0f; }, 20), 0);
  EXPECT_EQ(Hint(), "none");

  // After the tutorial: left and right work, up and down never do.
  g_.Step(70);
  Swipe(g_, "left");
  Swipe(g_, "up");
  g_.Step(70);
  Swipe(g_, "down");
  g_.Step(10);
  EXPECT_EQ(movement_->CurrentLane(), 0);
  EXPECT_EQ(crowd_->SantaPointFloor(), floor);
}

TEST_F(TutorialRun, Tutorial03FloorLesson) {
  Load(3);
  auto* t = g_.eng().FindObjectOfType<Tutorial03>();
  const int floor = crowd_->SantaPointFloor();
  ASSERT_EQ(floor, 0);
  ASSERT_GT(StepUntil([&] { return !StepObjectActive("Tutorial03/FirstStep"); }), 0);
  g_.Step(12);
  EXPECT_EQ(Hint(), "up");
  g_.Step(40);
  ASSERT_GE(SwipeUntil("up", t->_firstStepDone), 0);
  EXPECT_GT(StepUntil([&] { return Scale() == 1.0f; }, 20), 0);

  // Between the steps: lanes change, floors do not.
  const int floorAfterUp = crowd_->SantaPointFloor();
  g_.Step(70);
  Swipe(g_, "right");
  Swipe(g_, "down");
  g_.Step(10);
  EXPECT_EQ(movement_->CurrentLane(), 2);
  EXPECT_EQ(crowd_->SantaPointFloor(), floorAfterUp);

  ASSERT_GT(StepUntil([&] { return !StepObjectActive("Tutorial03/SecondStep"); }), 0);
  g_.Step(12);
  EXPECT_EQ(Hint(), "down");
  // During the pause a lateral swipe is accepted and does not end the step.
  Swipe(g_, "left");
  EXPECT_EQ(movement_->CurrentLane(), 1);
  EXPECT_FALSE(t->_secondStepDone);
  g_.Step(70);
  EXPECT_EQ(Scale(), 0.0f);
  ASSERT_GE(SwipeUntil("down", t->_secondStepDone), 0);
  EXPECT_GT(StepUntil([&] { return Scale() == 1.0f; }, 20), 0);
  EXPECT_EQ(Hint(), "none");
}

TEST_F(TutorialRun, SecondPassPlaysWithoutPausesOrHints) {
  Load(1, /*loops=*/1);
  float lowest = 1;
  for (int f = 0; f < 600; ++f) {
    g_.Step(1);
    lowest = std::min(lowest, Scale());
    ASSERT_EQ(Hint(), "none");
  }
  EXPECT_GT(crowd_->transform().position().z, 45.0f);  // past both steps
  EXPECT_EQ(lowest, 1.0f);
  EXPECT_EQ(g_.EventCount("time-scale"), 0);
  Swipe(g_, "up");
  g_.Step(30);
  EXPECT_GT(crowd_->SecondFloorCount(), 0);  // the up gate is open
}
