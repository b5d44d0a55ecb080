// The tutorial levels' steps on the crowd's swipe gates, the pauses and the hints.
// The crowd here is a bare gate holder: the tests play the crowd's part by telling
// the tutorial about a swipe only when its gate is open.
#include <gtest/gtest.h>

#include "crowd/Crowd.h"
#include "flow/StoredSettings.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "support/SceneFixture.h"
#include "ui/Tutorial.h"
#include "ui/Tutorial01.h"
#include "ui/Tutorial01_FirstStep.h"
#include "ui/Tutorial01_SecondStep.h"
#include "ui/Tutorial02.h"
#include "ui/Tutorial03.h"
#include "ui/Tutorial03_FirstStep.h"
#include "ui/Tutorial03_SecondStep.h"

namespace {

// Gates as a string "LRUD", a dash for a closed one.
std::string Gates(const Crowd& c) {
  std::string s;
  s += c.CanSwipeXLeft() ? 'L' : '-';
  s += c.CanSwipeXRight() ? 'R' : '-';
  s += c.CanSwipeYUp() ? 'U' : '-';
  s += c.CanSwipeYDown() ? 'D' : '-';
  return s;
}

class TutorialLevel : public SceneFixture {
 protected:
  void BuildLevel(int loops = 0) {
    StoredSettings::Write(eng().settings, StoredSettings::kLevelLoop, loops);
    auto b = Build();
    engine::GameObject* crowdGo = Make("Crowd");
    crowdGo->SetTag("CrowdCollider");
    crowd_ = crowdGo->AddComponent<Crowd>();
    crowd_->SetEnabled(false);  // gates only; nothing runs
    crowdCollider_ = crowdGo->AddComponent<engine::BoxCollider>();
    otherCollider_ = Make("Gift")->AddComponent<engine::BoxCollider>();

    engine::GameObject* hintsGo = Make("Hints");
    hints_ = hintsGo->AddComponent<Tutorial>();
    hints_->swipeLeftObject = Make("Left", hintsGo);
    hints_->swipeRightObject = Make("Right", hintsGo);
    hints_->swipeUpObject = Make("Up", hintsGo);
    hints_->swipeDownObject = Make("Down", hintsGo);
    for (engine::GameObject* h : {hints_->swipeLeftObject, hints_->swipeRightObject, hints_->swipeUpObject,
                                  hints_->swipeDownObject})
      h->SetActive(false);

    engine::GameObject* t1 = Make("Tutorial01");
    t01_ = t1->AddComponent<Tutorial01>();
    t01_->crowd = crowd_;
    t01First_ = Make("FirstStep", t1)->AddComponent<Tutorial01_FirstStep>();
    t01First_->tutorial01 = t01_;
    t01Second_ = Make("SecondStep", t1)->AddComponent<Tutorial01_SecondStep>();
    t01Second_->tutorial01 = t01_;

    engine::GameObject* t3 = Make("Tutorial03");
    t03_ = t3->AddComponent<Tutorial03>();
    t03_->crowd = crowd_;
    t03First_ = Make("FirstStep", t3)->AddComponent<Tutorial03_FirstStep>();
    t03First_->tutorial03 = t03_;
    t03Second_ = Make("SecondStep", t3)->AddComponent<Tutorial03_SecondStep>();
    t03Second_->tutorial03 = t03_;
  }
  // One tutorial a level: the other one's object is removed before the start.
  void KeepOnly(engine::Component* keep) {
    for (engine::Component* t : {static_cast<engine::Component*>(t01_), static_cast<engine::Component*>(t03_)})
      if (t != keep) t->gameObject().SetActive(false);
  }
  float Scale() { return eng().time.timeScale; }
  std::string Hint() const { return hints_->HintName(); }

  Crowd* crowd_ = nullptr;
  engine::BoxCollider* crowdCollider_ = nullptr;
  engine::BoxCollider* otherCollider_ = nullptr;
  Tutorial* hints_ = nullptr;
  Tutorial01* t01_ = nullptr;
  Tutorial03* t03_ = nullptr;
  Tutorial01_FirstStep* t01First_ = nullptr;
  Tutorial01_SecondStep* t01Second_ = nullptr;
  Tutorial03_FirstStep* t03First_ = nullptr;
  Tutorial03_SecondStep* t03Second_ = nullptr;
};

}  // namespace

// Step 1: the hint 0.2 s after the trigger, the left gate 0.5 s later, the step ends on
// the swipe, and the time scale is back to 1 another 0.2 s later, when the hint goes.
TEST_F(TutorialLevel, Tutorial01WalkThrough) {
  BuildLevel();
  KeepOnly(t01_);
  Step(1);
  EXPECT_EQ(Gates(*crowd_), "----");

  t01First_->OnTriggerEnter(*otherCollider_);  // not the crowd: nothing
  Step(30);
  EXPECT_EQ(Scale(), 1.0f);
  EXPECT_TRUE(t01First_->gameObject().activeSelf());

  t01First_->OnTriggerEnter(*crowdCollider_);
  EXPECT_FALSE(t01First_->gameObject().activeSelf());  // fires once
  Step(11);
  EXPECT_GT(Scale(), 0.0f);
  EXPECT_LT(Scale(), 1.0f);
  EXPECT_EQ(Hint(), "none");
  Step(1);  // 0.2 s
  EXPECT_EQ(Scale(), 0.0f);
  EXPECT_EQ(Hint(), "left");
  Step(29);  // within 0.5 s the gate stays closed: a swipe left is refused
  EXPECT_EQ(Gates(*crowd_), "----");
  Step(1);
  EXPECT_EQ(Gates(*crowd_), "L---");

  t01_->SwipeRightIsDone();  // the second step's swipe before it: nothing
  EXPECT_EQ(Scale(), 0.0f);
  t01_->SwipeLeftIsDone();
  EXPECT_EQ(Gates(*crowd_), "----");
  Step(11);
  EXPECT_EQ(Hint(), "left");
  EXPECT_LT(Scale(), 1.0f);
  Step(1);
  EXPECT_EQ(Scale(), 1.0f);
  EXPECT_EQ(Hint(), "none");
  t01_->SwipeLeftIsDone();  // a later one does nothing
  Step(20);
  EXPECT_EQ(Scale(), 1.0f);

  t01Second_->OnTriggerEnter(*crowdCollider_);
  Step(12);
  EXPECT_EQ(Scale(), 0.0f);
  EXPECT_EQ(Hint(), "right");
  Step(30);
  EXPECT_EQ(Gates(*crowd_), "-R--");
  t01_->SwipeRightIsDone();
  EXPECT_EQ(Gates(*crowd_), "LR--");
  Step(12);
  EXPECT_EQ(Scale(), 1.0f);
  EXPECT_EQ(Hint(), "none");
  t01_->SwipeUpIsDone();
  t01_->SwipeDownIsDone();
  Step(60);
  EXPECT_EQ(Gates(*crowd_), "LR--");
  EXPECT_EQ(game().EventCount("time-scale"), 4);  // two pauses, two resumes
}

TEST_F(TutorialLevel, Tutorial03GatesBetweenAndAfterTheSteps) {
  BuildLevel();
  KeepOnly(t03_);
  Step(1);
  EXPECT_EQ(Gates(*crowd_), "----");
  t03_->SwipeDownIsDone();  // before step 1: nothing
  t03_->SwipeLeftIsDone();
  t03First_->OnTriggerEnter(*crowdCollider_);
  Step(12);
  EXPECT_EQ(Hint(), "up");
  Step(30);
  EXPECT_EQ(Gates(*crowd_), "--U-");
  t03_->SwipeUpIsDone();
  EXPECT_EQ(Gates(*crowd_), "LR--");  // between the steps: lanes, not floors
  Step(12);
  EXPECT_EQ(Scale(), 1.0f);
  EXPECT_EQ(Hint(), "none");

  t03Second_->OnTriggerEnter(*crowdCollider_);
  Step(12);
  EXPECT_EQ(Hint(), "down");
  // The lateral gates stay open during the pause; a lateral swipe does not end it.
  t03_->SwipeLeftIsDone();
  t03_->SwipeRightIsDone();
  Step(30);
  EXPECT_EQ(Scale(), 0.0f);
  EXPECT_EQ(Gates(*crowd_), "LR-D");
  t03_->SwipeDownIsDone();
  Step(12);
  EXPECT_EQ(Scale(), 1.0f);
  EXPECT_EQ(Gates(*crowd_), "LRUD");
  EXPECT_EQ(Hint(), "none");
}

TEST_F(TutorialLevel, Tutorial02KeepsOnlyTheFloorSwipesClosed) {
  BuildLevel();
  KeepOnly(nullptr);
  {
    auto b = Build();
    Make("Tutorial02")->AddComponent<Tutorial02>()->crowd = crowd_;
  }
  Step(1);
  EXPECT_EQ(Gates(*crowd_), "LR--");
}

// From the second pass on, every tutorial switches itself and its step triggers off.
TEST_F(TutorialLevel, LevelLoopOneSwitchesEveryTutorialOff) {
  BuildLevel(/*loops=*/1);
  Tutorial02* t02 = nullptr;
  {
    auto b = Build();
    t02 = Make("Tutorial02")->AddComponent<Tutorial02>();
    t02->crowd = crowd_;
  }
  Step(1);
  EXPECT_EQ(Gates(*crowd_), "LRUD");
  for (engine::Component* c : std::initializer_list<engine::Component*>{t01_, t02, t03_})
    EXPECT_FALSE(c->gameObject().activeSelf());
  for (engine::Component* c :
       std::initializer_list<engine::Component*>{t01First_, t01Second_, t03First_, t03Second_})
    EXPECT_FALSE(c->gameObject().activeInHierarchy());
  // Even a trigger that reached its tutorial could not pause the game.
  t01_->FirstStepReached();
  t03_->SecondStepReached();
  Step(60);
  EXPECT_EQ(Scale(), 1.0f);
  EXPECT_EQ(Hint(), "none");
}
