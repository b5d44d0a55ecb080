// The swipe hints: real-time finger loops, one animation per pair, and their key names.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "support/SceneFixture.h"
#include "ui/Tutorial.h"
#include "platform/widgets/Widgets.h"

namespace {

using engine::Vector3;

class Hints : public SceneFixture {
 protected:
  struct Hint {
    engine::GameObject* root;
    engine::Transform *from, *to, *finger;
  };
  void SetUp() override {
    auto b = Build();
    engine::GameObject* go = Make("Tutorial");
    t_ = go->AddComponent<Tutorial>();
    float y = 100;
    for (Hint* h : {&left_, &right_, &up_, &down_}) {
      h->root = Make("Hint", go);
      h->from = &Make("From", h->root)->transform();
      h->to = &Make("To", h->root)->transform();
      h->finger = &Make("Finger", h->root)->transform();
      h->from->SetPosition(Vector3(100, y, 0));
      h->to->SetPosition(Vector3(700, y + 300, 0));
      h->finger->SetPosition(Vector3(-50, -50, 0));
      h->root->SetActive(false);
      y += 400;
    }
    t_->swipeLeftObject = left_.root;
    t_->leftFrom = left_.from, t_->leftTo = left_.to, t_->leftFinger = left_.finger;
    t_->swipeRightObject = right_.root;
    t_->rightFrom = right_.from, t_->rightTo = right_.to, t_->rightFinger = right_.finger;
    t_->swipeUpObject = up_.root;
    t_->upFrom = up_.from, t_->upTo = up_.to, t_->upFinger = up_.finger;
    t_->swipeDownObject = down_.root;
    t_->downFrom = down_.from, t_->downTo = down_.to, t_->downFinger = down_.finger;
  }
  static float Gap(engine::Transform* a, Vector3 b) { return engine::Distance(a->position(), b); }
  static float Gap(engine::Transform* a, engine::Transform* b) { return Gap(a, b->position()); }

  Tutorial* t_ = nullptr;
  Hint left_{}, right_{}, up_{}, down_{};
};

constexpr float kNear = 1.0f;  // canvas pixels; a slide is about 670 long

}  // namespace

TEST_F(Hints, StartPutsEveryFingerOnItsStartMark) {
  Step(1);
  for (const Hint* h : {&left_, &right_, &up_, &down_}) EXPECT_LT(Gap(h->finger, h->from), kNear);
  EXPECT_EQ(Tutorial::Instance, t_);
  EXPECT_EQ(t_->HintName(), "none");
}

// Start mark at 0 s, end mark at 1 s, resting until 1.3 s, back at the start mark then;
// the same at time scale 0, since the hints run in real time.
TEST_F(Hints, DefaultLoopTimingAlsoAtTimeScaleZero) {
  for (float scale : {1.0f, 0.0f}) {
    SCOPED_TRACE(scale);
    eng().time.timeScale = scale;
    Step(1);
    t_->ShowSwipeLeft();
    EXPECT_TRUE(left_.root->activeSelf());
    EXPECT_EQ(t_->HintName(), "left");
    Step(1);
    EXPECT_LT(Gap(left_.finger, left_.from), 3 * kNear);
    Step(29);
    EXPECT_GT(Gap(left_.finger, left_.from), 100.0f);
    Step(30);  // 1 s
    EXPECT_LT(Gap(left_.finger, left_.to), kNear);
    Step(17);  // 1.283 s: resting
    EXPECT_LT(Gap(left_.finger, left_.to), kNear);
    Step(2);  // 1.317 s: the next loop has begun
    EXPECT_LT(Gap(left_.finger, left_.from), 3 * kNear);
    Step(65);  // 1.1 s into the second loop: at the end mark again
    EXPECT_LT(Gap(left_.finger, left_.to), kNear);
    t_->HideSwipeLeft();
    EXPECT_FALSE(left_.root->activeSelf());
    EXPECT_EQ(t_->HintName(), "none");
  }
}

TEST_F(Hints, ShowingTwiceRestartsOneAnimationFromTheStartMark) {
  Step(1);
  t_->ShowSwipeLeft();
  Step(30);
  engine::Sequence first = t_->_swipeToMove;
  t_->ShowSwipeLeft();
  EXPECT_FALSE(first.IsActive());
  Step(1);
  EXPECT_LT(Gap(left_.finger, left_.from), 3 * kNear);
  Step(59);
  EXPECT_LT(Gap(left_.finger, left_.to), kNear);
}

// Left and right share one sequence: showing right freezes the left finger where it
// stands (its hint stays visible), and hiding left then stops the right finger too.
TEST_F(Hints, APairSharesOneSequence) {
  Step(1);
  t_->ShowSwipeLeft();
  Step(30);
  t_->ShowSwipeRight();
  const Vector3 leftStop = left_.finger->position();
  Step(20);
  EXPECT_EQ(left_.finger->position(), leftStop);
  EXPECT_TRUE(left_.root->activeSelf());
  EXPECT_EQ(t_->HintName(), "right");
  t_->HideSwipeLeft();
  const Vector3 rightStop = right_.finger->position();
  Step(20);
  EXPECT_EQ(right_.finger->position(), rightStop);
  EXPECT_TRUE(right_.root->activeSelf());
  EXPECT_FALSE(left_.root->activeSelf());

  // The other pair is independent of it.
  t_->ShowSwipeUp();
  t_->ShowSwipeLeft();
  Step(60);
  EXPECT_LT(Gap(up_.finger, up_.to), kNear);
  EXPECT_LT(Gap(left_.finger, left_.to), kNear);
}

TEST_F(Hints, EndMarkIsReadOnceWhenTheHintIsShown) {
  Step(1);
  const Vector3 shownAt = down_.to->position();
  t_->ShowSwipeDown();
  down_.to->SetPosition(Vector3(0, 0, 0));
  Step(60);
  EXPECT_LT(Gap(down_.finger, shownAt), kNear);
}

TEST_F(Hints, HidingAHintNeverShownDeactivatesItsRoot) {
  Step(1);
  up_.root->SetActive(true);
  t_->HideSwipeUp();
  EXPECT_FALSE(up_.root->activeSelf());
}

TEST_F(Hints, SecondTutorialDestroysItsOwnObject) {
  Step(1);
  engine::GameObject* dup = nullptr;
  {
    auto b = Build();
    dup = Make("Tutorial2");
    dup->AddComponent<Tutorial>();
  }
  Step(1);
  EXPECT_EQ(Tutorial::Instance, t_);
  std::vector<Tutorial*> all;
  eng().FindObjectsOfType(all);
  EXPECT_EQ(all.size(), 1u);
}

// At the keys a hint names its key instead of showing the swiping finger; the next
// press of the pointer brings the finger and the hint's own words back.
TEST_F(Hints, AHintNamesTheKeyWhileTheLatestPressWasAKeyOrAPad) {
  const struct {
    Hint* hint;
    const char* swipe;
    const char* key;
  } cases[] = {
      {&left_, "Swipe left", "Press \u2190"},
      {&right_, "Swipe right", "Press \u2192"},
      {&up_, "Swipe up", "Press \u2191"},
      {&down_, "Swipe down", "Press \u2193"},
  };
  std::vector<engine::Text*> words;
  for (const auto& c : cases) {
    engine::Text* t = Make("Label", c.hint->root)->AddComponent<engine::Text>();
    t->text = c.swipe;
    words.push_back(t);
  }
  Step(1);
  t_->ShowSwipeLeft();
  auto expect = [&](bool keys) {
    for (size_t i = 0; i < words.size(); ++i) {
      SCOPED_TRACE(cases[i].swipe);
      EXPECT_EQ(words[i]->text, keys ? cases[i].key : cases[i].swipe);
      for (engine::Transform* t : {cases[i].hint->finger, cases[i].hint->from, cases[i].hint->to})
        EXPECT_EQ(t->gameObject().activeSelf(), !keys);
    }
  };
  expect(false);
  eng().keyInput.Press(engine::Key::Right, engine::InputSource::Keyboard);
  Step(1);
  expect(true);
  EXPECT_EQ(t_->HintName(), "left");
  // A finger on the screen, then a gamepad button.
  eng().pointerInput.Press(engine::Vector2(10, 10));
  Step(1);
  expect(false);
  eng().pointerInput.Release();
  eng().keyInput.Press(engine::Key::Confirm, engine::InputSource::Gamepad);
  Step(1);
  expect(true);
  // The finger loop went on underneath: shown again, it still slides.
  eng().pointerInput.Press(engine::Vector2(10, 10));
  Step(1);
  const Vector3 at = left_.finger->position();
  Step(10);
  EXPECT_GT(Gap(left_.finger, at), kNear);
}
