// Sequences in frames of 1/60 s: placement (append, join, insert, intervals), callback
// order, zero-length sequences, loops with callbacks inside, delays, time scale, and
// changes to a sequence that is already running.
#include <string>
#include <vector>

#include "tween/TweenTestSupport.h"

using namespace engine;

namespace {

// Frame in which a float tween first delivers a value, and the frame it ends.
struct Track {
  int first = -1;
  int last = -1;
  float value = -1;
};

class SequenceTest : public TweenTest {
 protected:
  int frame_ = 0;
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      ++frame_;
      Step();
    }
  }
  Tween Tracked(Track& tr, float duration) {
    int* f = &frame_;
    return tw::Float(0, 1, duration, [&tr, f](float v) {
             if (tr.first < 0) tr.first = *f;
             tr.value = v;
           })
        .SetEase(Ease::Linear)
        .OnComplete([&tr, f] { tr.last = *f; });
  }
  Callback Mark(std::vector<std::string>& log, const char* name) {
    int* f = &frame_;
    return [&log, name, f] { log.push_back(std::string(name) + "@" + std::to_string(*f)); };
  }
};

// Placement: frames in which each child starts and ends.
struct PlacementCase {
  const char* name;
  // Builds the sequence from four tracked floats a, b, c, d of 0.5, 0.25, 0.5, 0.25 s.
  void (*build)(Sequence&, Tween a, Tween b, Tween c, Tween d);
  float duration;
  int starts[4];  // -1: never placed
  int ends[4];
};

const PlacementCase kPlacements[] = {
    {"AppendChains", [](Sequence& s, Tween a, Tween b, Tween c, Tween d) { s.Append(a).Append(b).Append(c).Append(d); },
     1.5f, {1, 30, 45, 75}, {30, 45, 75, 90}},
    {"JoinStartsWithTheLastAppended",
     [](Sequence& s, Tween a, Tween b, Tween c, Tween d) { s.Append(a).Join(b).Append(c).Join(d); },
     1.0f, {1, 1, 30, 30}, {30, 15, 60, 45}},
    {"JoinOnEmptyStartsAtZero",
     [](Sequence& s, Tween a, Tween b, Tween c, Tween d) { s.Join(b).Join(d).Append(a).Append(c); },
     1.25f, {15, 1, 45, 1}, {45, 15, 75, 15}},
    {"InsertAtATime",
     [](Sequence& s, Tween a, Tween b, Tween c, Tween d) { s.Append(a).Insert(0.25f, b).Join(d).Append(c); },
     1.0f, {1, 15, 30, 15}, {30, 30, 60, 30}},
    {"AppendIntervalWaits",
     [](Sequence& s, Tween a, Tween b, Tween c, Tween d) {
       s.Append(a).AppendInterval(0.25f).Append(b).Append(c).Append(d);
     },
     1.75f, {1, 45, 60, 90}, {30, 60, 90, 105}},
    {"PrependIntervalShiftsEverything",
     [](Sequence& s, Tween a, Tween b, Tween c, Tween d) {
       s.Append(a).Join(b).PrependInterval(0.5f).Append(c).Join(d);
     },
     1.5f, {30, 30, 60, 60}, {60, 45, 90, 75}},
    // A child's own delay is part of its span: the gift's second scale starts when the
    // first ends and ends with the jump.
    {"ChildDelayInsideTheSpan",
     [](Sequence& s, Tween a, Tween b, Tween c, Tween d) {
       s.Append(a).Join(b.SetDelay(0.25f)).Append(c).Join(d.SetDelay(0.5f));
     },
     1.25f, {1, 15, 30, 60}, {30, 30, 60, 75}},
};

class SequencePlacement : public SequenceTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(SequencePlacement, ChildrenStartAndEndOnTheirFrames) {
  const PlacementCase& c = GetParam();
  Track tr[4];
  Sequence s = tw::NewSequence();
  c.build(s, Tracked(tr[0], 0.5f), Tracked(tr[1], 0.25f), Tracked(tr[2], 0.5f), Tracked(tr[3], 0.25f));
  EXPECT_FLOAT_EQ(s.Duration(), c.duration);
  bool done = false;
  s.OnComplete([&done] { done = true; });
  Run(static_cast<int>(c.duration * 60 + 0.5f) - 1);
  EXPECT_FALSE(done);
  Run(1);
  EXPECT_TRUE(done);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(tr[i].first, c.starts[i]) << "child " << i;
    EXPECT_EQ(tr[i].last, c.ends[i]) << "child " << i;
    EXPECT_FLOAT_EQ(tr[i].value, 1) << "child " << i;
  }
  EXPECT_EQ(tweens().ActiveTweens(), 0);
  EXPECT_EQ(tweens().ActiveSequences(), 0);
}

INSTANTIATE_TEST_SUITE_P(Tween, SequencePlacement, ::testing::ValuesIn(kPlacements),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SequenceTest, CallbacksAtOneTimeFireInInsertionOrder) {
  std::vector<std::string> log;
  Sequence s = tw::NewSequence();
  s.AppendCallback(Mark(log, "a"));
  s.Append(tw::Float(0, 1, 0.5f, [](float) {}));
  s.AppendCallback(Mark(log, "b"));
  s.InsertCallback(0.5f, Mark(log, "c"));
  s.AppendCallback(Mark(log, "d"));
  s.InsertCallback(0, Mark(log, "e"));
  s.OnComplete(Mark(log, "done"));
  Run(31);
  EXPECT_EQ(log, (std::vector<std::string>{"a@1", "e@1", "b@30", "c@30", "d@30", "done@30"}));
}

TEST_F(SequenceTest, ZeroLengthSequenceCompletesOnItsFirstUpdate) {
  std::vector<std::string> log;
  Sequence s = tw::NewSequence();
  s.AppendCallback(Mark(log, "a")).AppendCallback(Mark(log, "b")).SetLoops(-1);
  s.OnComplete(Mark(log, "done"));
  Sequence empty = tw::NewSequence();
  empty.OnComplete(Mark(log, "empty"));
  EXPECT_TRUE(s.IsPlaying());
  Run(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a@1", "b@1", "done@1", "empty@1"}));
  EXPECT_FALSE(s.IsActive());
  EXPECT_FALSE(empty.IsActive());
}

struct LoopCase {
  const char* name;
  int loops;
  LoopType type;
  int frames;
  float at;          // the callback's time in a 0.5 s sequence
  int callbacks;
  int completeFrame; // -1: still playing
};

const LoopCase kLoops[] = {
    {"RestartThreeTimes", 3, LoopType::Restart, 120, 0.25f, 3, 90},
    {"EndlessRestartCallsEachLoop", -1, LoopType::Restart, 300, 0.25f, 10, -1},
    {"RestartCallbackAtTheEndFiresEachLoop", 3, LoopType::Restart, 120, 0.5f, 3, 90},
    {"YoyoCallsOnEachPass", 2, LoopType::Yoyo, 120, 0.25f, 2, 60},
    {"EndlessYoyo", -1, LoopType::Yoyo, 300, 0.25f, 10, -1},
    // A callback on a turning point fires once for the two passes that meet there.
    {"YoyoTurningPointAtTheEndNotDoubled", 2, LoopType::Yoyo, 120, 0.5f, 1, 60},
    {"YoyoTurningPointAtTheStartNotDoubled", 3, LoopType::Yoyo, 120, 0, 2, 90},
};

class SequenceLoops : public SequenceTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(SequenceLoops, CallbackInsideFiresEveryPass) {
  const LoopCase& c = GetParam();
  int calls = 0;
  int completedAt = -1;
  Sequence s = tw::NewSequence();
  s.AppendInterval(0.5f).InsertCallback(c.at, [&calls] { ++calls; }).SetLoops(c.loops, c.type);
  s.OnComplete([this, &completedAt] { completedAt = frame_; });
  Run(c.frames);
  EXPECT_EQ(calls, c.callbacks);
  EXPECT_EQ(completedAt, c.completeFrame);
  EXPECT_EQ(s.IsActive(), c.completeFrame < 0);
}

INSTANTIATE_TEST_SUITE_P(Tween, SequenceLoops, ::testing::ValuesIn(kLoops),
                         [](const auto& info) { return std::string(info.param.name); });

// The hint's loop: a callback at 0 puts the finger back at the start of every loop.
TEST_F(SequenceTest, RestartLoopRunsItsStartCallbackEachLoop) {
  Transform& finger = Obj("Finger", {0, 0, 0});
  int resets = 0;
  Sequence s = tw::NewSequence();
  s.AppendCallback([&finger, &resets] {
    finger.SetPosition({0, 0, 0});
    ++resets;
  });
  s.Append(tw::Move(finger, {1, 0, 0}, 1).SetEase(Ease::InOutSine));
  s.AppendInterval(0.3f);
  s.SetLoops(-1).SetIgnoreTimeScale();
  eng().time.timeScale = 0;
  Run(30);
  EXPECT_NEAR(finger.position().x, 0.5f, 1e-4f);
  Run(48);  // 1.3 s: the end of the first loop
  EXPECT_NEAR(finger.position().x, 0, 1e-4f);
  EXPECT_EQ(resets, 2);
  Run(30);
  EXPECT_NEAR(finger.position().x, 0.5f, 1e-4f);
}

// The gift's bob: one local move up, looped yoyo for ever.
TEST_F(SequenceTest, YoyoSequencePlaysItsMoveBackAndForth) {
  Transform& model = Obj("Model", {0, 2, 0});
  Sequence s = tw::NewSequence();
  s.Append(tw::MoveLocalY(model, 3, 0.5f).SetEase(Ease::Linear)).SetLoops(-1, LoopType::Yoyo);
  Run(15);
  EXPECT_NEAR(model.localPosition().y, 2.5f, 1e-4f);
  Run(15);
  EXPECT_NEAR(model.localPosition().y, 3, 1e-4f);
  Run(15);
  EXPECT_NEAR(model.localPosition().y, 2.5f, 1e-4f);
  Run(15);
  EXPECT_NEAR(model.localPosition().y, 2, 1e-4f);
  Run(15);
  EXPECT_NEAR(model.localPosition().y, 2.5f, 1e-4f);
}

// The refused-swipe nudge: 0.5 out and back, 0.1 s each, in real time.
TEST_F(SequenceTest, NudgeOutAndBackPlaysInRealTime) {
  Transform& crowd = Obj("Crowd", {0, 0, 4});
  eng().time.timeScale = 0;
  Sequence s = tw::NewSequence();
  s.Append(tw::MoveX(crowd, -0.5f, 0.1f)).Append(tw::MoveX(crowd, 0, 0.1f)).SetIgnoreTimeScale();
  Run(6);
  EXPECT_NEAR(crowd.position().x, -0.5f, 1e-4f);
  EXPECT_TRUE(s.IsPlaying());
  Run(6);
  EXPECT_NEAR(crowd.position().x, 0, 1e-4f);
  EXPECT_FLOAT_EQ(crowd.position().z, 4);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, GameTimeSequenceStandsStillAtTimeScaleZero) {
  Transform& crowd = Obj("Crowd");
  eng().time.timeScale = 0;
  Sequence s = tw::NewSequence();
  s.Append(tw::MoveX(crowd, 1, 0.1f));
  Run(60);
  EXPECT_FLOAT_EQ(crowd.position().x, 0);
  eng().time.timeScale = 1;
  Run(6);
  EXPECT_NEAR(crowd.position().x, 1, 1e-4f);
}

TEST_F(SequenceTest, DelayHoldsTheWholeTimeline) {
  Track tr;
  Sequence s = tw::NewSequence();
  s.Append(Tracked(tr, 0.5f)).SetDelay(0.5f);
  Run(60);
  EXPECT_EQ(tr.first, 30);  // the delay ends in frame 30; the child starts there
  EXPECT_EQ(tr.last, 60);
}

// A child takes its start values when the playhead reaches it, not when it is made.
TEST_F(SequenceTest, LaterChildStartsFromWhereTheEarlierOneLeft) {
  Transform& gift = Obj("Gift");
  Sequence s = tw::NewSequence();
  s.Append(tw::ScaleTo(gift, 1.2f, 0.2f).SetEase(Ease::Linear));
  s.Join(tw::ScaleTo(gift, 0.5f, 0.8f).SetDelay(0.2f).SetEase(Ease::Linear));
  Run(12);
  EXPECT_NEAR(gift.localScale().x, 1.2f, 1e-4f);
  Run(24);  // half of the second scale
  EXPECT_NEAR(gift.localScale().x, 0.85f, 1e-4f);
  Run(24);
  EXPECT_NEAR(gift.localScale().x, 0.5f, 1e-4f);
}

TEST_F(SequenceTest, EaseOverTheWholeTimeline) {
  Track tr;
  Sequence s = tw::NewSequence();
  s.Append(Tracked(tr, 1)).SetEase(Ease::InQuad);
  Run(30);
  EXPECT_NEAR(tr.value, 0.25f, 1e-4f);
}

TEST_F(SequenceTest, AutoKillOffKeepsTheHandleNotPlaying) {
  Sequence s = tw::NewSequence();
  s.AppendInterval(0.1f).SetAutoKill(false);
  Run(6);
  EXPECT_TRUE(s.IsActive());
  EXPECT_FALSE(s.IsPlaying());
  s.Kill();
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(tweens().ActiveSequences(), 0);
}

TEST_F(SequenceTest, AppendedTweenIsOwnedByTheSequence) {
  Track tr;
  Sequence s = tw::NewSequence();
  s.AppendInterval(0.5f).Append(Tracked(tr, 0.25f));
  Run(15);
  EXPECT_EQ(tr.first, -1) << "a child does not play on its own";
  Run(30);
  EXPECT_EQ(tr.first, 30);  // the playhead reaches 0.5 s in frame 30
}

TEST_F(SequenceTest, DelayedCallJoinedCountsFromTheJoinPoint) {
  std::vector<std::string> log;
  Sequence s = tw::NewSequence();
  s.AppendInterval(0.1f);
  s.Append(tw::Float(0, 1, 2, [](float) {}));
  s.Join(tw::DelayedCall(0.8f, Mark(log, "catch")));
  s.Join(tw::DelayedCall(0.2f, Mark(log, "look")));
  s.AppendCallback(Mark(log, "take"));
  Run(127);
  EXPECT_EQ(log, (std::vector<std::string>{"look@18", "catch@54", "take@126"}));
}

TEST_F(SequenceTest, AppendToADeadSequenceDoesNotPlayTheTweenLoose) {
  Track tr;
  Sequence s = tw::NewSequence();
  s.Kill();
  Tween t = Tracked(tr, 0.1f);
  s.Append(t);
  Run(10);
  EXPECT_EQ(tr.first, -1);
  EXPECT_FALSE(t.IsActive());
}

}  // namespace

// A sequence of one move, running for a while (the frame loop's short path), then
// changed: the change shows from the next frame on.
struct LaterChangeCase {
  const char* name;
  void (*change)(Sequence& s, Tween& move, Transform& model, int& updates);
  int frames;  // run after the change
  float x, y;  // the model's local position then
  int updates;
};

const LaterChangeCase kLaterChanges[] = {
    {"ChildUpdateCallback", [](Sequence&, Tween& m, Transform&, int& n) { m.OnUpdate([&n] { ++n; }); }, 15, 0,
     0.5f, 15},
    // At half the timeline, InQuad has covered a quarter of it.
    {"TimelineEase", [](Sequence& s, Tween&, Transform&, int&) { s.SetEase(Ease::InQuad); }, 15, 0, 0.25f, 0},
    {"AppendedMove",
     [](Sequence& s, Tween&, Transform& t, int&) { s.Append(tw::MoveLocalX(t, 2, 0.25f).SetEase(Ease::Linear)); },
     61, 2, 1, 0},
    {"ChildKilled", [](Sequence&, Tween& m, Transform&, int&) { m.Kill(); }, 15, 0, 0.25f, 0},
};

TEST_F(SequenceTest, RunningLoneMoveFollowsLaterChanges) {
  for (const LaterChangeCase& c : kLaterChanges) {
    SCOPED_TRACE(c.name);
    Transform& model = Obj("Model");
    Tween move = tw::MoveLocalY(model, 1, 1).SetEase(Ease::Linear);
    Sequence s = tw::NewSequence();
    s.Append(move);
    Run(15);
    EXPECT_NEAR(model.localPosition().y, 0.25f, 1e-4f);
    int updates = 0;
    c.change(s, move, model, updates);
    Run(c.frames);
    EXPECT_NEAR(model.localPosition().x, c.x, 1e-4f);
    EXPECT_NEAR(model.localPosition().y, c.y, 1e-4f);
    EXPECT_EQ(updates, c.updates);
    s.Kill();
  }
}
