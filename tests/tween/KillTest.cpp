// Kill without completing, kill-all, kills from inside callbacks, stale handles,
// auto-kill, objects destroyed under running tweens, pool growth and reuse.
#include <string>
#include <vector>

#include "tween/TweenTestSupport.h"

using namespace engine;

namespace {

// Starts tweens and sequences, advances them with Step, ends some early and then runs further
// frames to see that nothing more moves or fires. A frame is 1/60 s, so the expected values follow
// from frame counts: 30 frames are half of a 1 s tween. The host and victim grid shares one
// KillWorld per case, through which callbacks record what ran and in which frame. The ActiveTweens
// and ActiveSequences counts show whether slots went back to the pools, which the handle and pool
// tests then build on.
TEST_F(TweenTest, KilledMoveStaysWhereItWasAndNeverCompletes) {
  Transform& t = Obj("Child");
  int completes = 0;
  Tween move = tw::Move(t, {2, 0, 0}, 1).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
  Step(30);
  move.Kill();
  Vector3 at = t.position();
  // Half of the linear move to 2 gives 1: the kill jumps neither to the end nor back to the start.
  EXPECT_NEAR(at.x, 1, 1e-4f);
  Step(60);
  EXPECT_EQ(t.position(), at);
  EXPECT_EQ(completes, 0);
  EXPECT_FALSE(move.IsActive());
  move.Kill();  // a dead handle: nothing happens
  EXPECT_EQ(tweens().ActiveTweens(), 0);
}

TEST_F(TweenTest, KilledSequenceRunsNoMoreStepsOrCallbacks) {
  Transform& t = Obj("Santa");
  std::vector<int> calls;
  Sequence s = tw::NewSequence();
  s.Append(tw::MoveY(t, 1, 0.5f)).AppendCallback([&] { calls.push_back(1); });
  s.Append(tw::MoveY(t, 5, 0.5f)).AppendCallback([&] { calls.push_back(2); });
  s.OnComplete([&] { calls.push_back(3); });
  // 45 frames are 0.75 s: the first move and its callback at 0.5 s are done, and the second move
  // is halfway.
  Step(45);
  s.Kill();
  float y = t.position().y;
  Step(60);
  EXPECT_EQ(calls, std::vector<int>{1});
  EXPECT_FLOAT_EQ(t.position().y, y);
  EXPECT_EQ(tweens().ActiveTweens(), 0) << "its children went with it";
  EXPECT_EQ(tweens().ActiveSequences(), 0);
}

TEST_F(TweenTest, KilledChildLeavesTheRestOfItsSequencePlaying) {
  Transform& a = Obj("A");
  Transform& b = Obj("B");
  bool done = false;
  Tween child = tw::MoveX(a, 1, 1);
  Sequence s = tw::NewSequence();
  // Join starts b's move together with the child, so both span 0 to 1 s.
  s.Append(child).Join(tw::MoveX(b, 1, 1)).OnComplete([&] { done = true; });
  Step(30);
  child.Kill();
  float ax = a.position().x;
  Step(30);
  EXPECT_FLOAT_EQ(a.position().x, ax);
  // 30 + 30 frames reach 1 s. The killed child must neither hold up the sequence's completion nor
  // disturb its sibling.
  EXPECT_FLOAT_EQ(b.position().x, 1);
  EXPECT_TRUE(done);
}

TEST_F(TweenTest, KillAllStopsTweensSequencesAndDelayedCalls) {
  Transform& t = Obj("T");
  int fired = 0;
  tw::Move(t, {1, 1, 1}, 1).OnComplete([&] { ++fired; });
  tw::NewSequence().AppendInterval(0.2f).AppendCallback([&] { ++fired; });
  tw::DelayedCall(0.5f, [&] { ++fired; });
  tw::DelayedCall(0.5f, [&] { ++fired; }, false);
  // 10 frames are about 0.17 s, before the earliest callback at 0.2 s, so a non-zero count later
  // can only come from something that outlived KillAll.
  Step(10);
  tw::KillAll();
  Vector3 at = t.position();
  Step(120);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(t.position(), at);
  EXPECT_EQ(tweens().ActiveTweens(), 0);
  EXPECT_EQ(tweens().ActiveSequences(), 0);
}

// --- kills from inside callbacks ---

enum class Host { OnValue, OnUpdate, OnComplete, SequenceCallback, SequenceOnUpdate, SequenceOnComplete };
// Earlier and Later are meant relative to the host's creation: one probe is made before it and one
// after it.
enum class Victim { Self, Earlier, Later, All };

struct Probe {
  int values = 0;
  int completes = 0;
  // Compared with the kill frame to tell whether the probe still ran in that frame; -1 means no
  // value arrived yet.
  int lastValueFrame = -1;
  Tween t;
};

// State of one grid case. The callbacks hold raw pointers into it, so it must outlive the tweens
// and must not be copied or moved once they are made.
struct KillWorld {
  int frame = 0;
  bool fired = false;
  Victim victim = Victim::Self;
  Probe before, after;
  Tween actor;
  Sequence actorSeq;
  int actorCompletes = 0;
  int actorCallsAfterKill = 0;

  // The first call does the kill; later calls are only counted. That count must stay 0 when the
  // host itself was killed, while a surviving host may go on raising it each frame.
  void Act() {
    if (fired) {
      ++actorCallsAfterKill;
      return;
    }
    // Set before the kill, so that a call re-entering from within it would be counted instead of
    // killing twice.
    fired = true;
    switch (victim) {
      // A case fills only one of these two handles. The other is still null, and killing a null
      // handle does nothing.
      case Victim::Self: actor.Kill(); actorSeq.Kill(); break;
      case Victim::Earlier: before.t.Kill(); break;
      case Victim::Later: after.t.Kill(); break;
      case Victim::All: tw::KillAll(); break;
    }
  }
};

// A probe runs 1 s, so left alone it delivers its last value and completes once in frame 60. Both
// pointers must stay valid until then.
Tween MakeProbe(KillWorld* w, Probe* p) {
  return tw::Float(0, 1, 1, [w, p](float) {
           ++p->values;
           p->lastValueFrame = w->frame;
         })
      .OnComplete([p] { ++p->completes; });
}

struct KillCase {
  Host host;
  Victim victim;
};

std::string KillCaseName(const ::testing::TestParamInfo<KillCase>& info) {
  // Indexed by the enum's value, so the names must keep the order of Host, and those below the
  // order of Victim. Host 3 with victim 0 gives SequenceCallbackKillsSelf.
  static const char* hosts[] = {"OnValue", "OnUpdate", "OnComplete", "SequenceCallback",
                                "SequenceOnUpdate", "SequenceOnComplete"};
  static const char* victims[] = {"Self", "Earlier", "Later", "All"};
  return std::string(hosts[static_cast<int>(info.param.host)]) + "Kills" +
         victims[static_cast<int>(info.param.victim)];
}

class KillInCallback : public TweenTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KillInCallback, IsSafeAndStopsOnlyTheVictim) {
  const KillCase& c = GetParam();
  KillWorld w;
  w.victim = c.victim;
  KillWorld* pw = &w;
  // Creation order matters: loose tweens are expected to update in the order they were made, so
  // this probe runs ahead of the host.
  w.before.t = MakeProbe(pw, &w.before);
  // The host fires first in frame 30 (0.5 s) and keeps being called while alive.
  auto inFrame30 = [pw] {
    // Uses >= and not ==, so a host that is still called after its own kill reaches Act again and
    // is counted.
    if (pw->frame >= 30) pw->Act();
  };
  if (c.host == Host::OnValue) {
    w.actor = tw::Float(0, 1, 1, [pw](float) {
                if (pw->frame >= 30) pw->Act();
              }).OnComplete([pw] { ++pw->actorCompletes; });
  } else if (c.host == Host::OnUpdate) {
    w.actor = tw::Float(0, 1, 1, [](float) {}).OnUpdate(inFrame30).OnComplete([pw] { ++pw->actorCompletes; });
  } else if (c.host == Host::OnComplete) {
    // Lasts 0.5 s, so it completes in frame 30 without checking the frame number.
    w.actor = tw::Float(0, 1, 0.5f, [](float) {}).OnComplete([pw] { pw->Act(); });
  } else {
    w.actorSeq = tw::NewSequence();
    // A sequence that kills on completion must end in frame 30. The others last 1 s, which leaves
    // half their run to show whether the kill held.
    w.actorSeq.Append(tw::Float(0, 1, c.host == Host::SequenceOnComplete ? 0.5f : 1.0f, [](float) {}));
    if (c.host == Host::SequenceCallback) w.actorSeq.InsertCallback(0.5f, [pw] { pw->Act(); });
    if (c.host == Host::SequenceOnUpdate) w.actorSeq.OnUpdate(inFrame30);
    // OnComplete is the kill itself for one host; for the others it counts a completion, expected
    // in frame 60 if they survive.
    w.actorSeq.OnComplete([pw, host = c.host] {
      if (host == Host::SequenceOnComplete) pw->Act();
      else ++pw->actorCompletes;
    });
  }
  // Relies on the order of Host: the sequence hosts come last, starting with SequenceCallback.
  const bool isSequence = c.host >= Host::SequenceCallback;
  w.after.t = MakeProbe(pw, &w.after);

  // The frame number is set before Step so that callbacks see the frame they run in. 90 frames go
  // well past frame 60, where the 1 s tweens end.
  for (w.frame = 1; w.frame <= 90; ++w.frame) Step();

  EXPECT_TRUE(w.fired);
  bool killsBefore = c.victim == Victim::Earlier || c.victim == Victim::All;
  bool killsAfter = c.victim == Victim::Later || c.victim == Victim::All;
  bool killsActor = c.victim == Victim::Self || c.victim == Victim::All;
  // The earlier probe already ran in frame 30; the later one runs before a sequence
  // host (sequences step after loose tweens) but after a loose one.
  EXPECT_EQ(w.before.completes, killsBefore ? 0 : 1);
  EXPECT_EQ(w.before.lastValueFrame, killsBefore ? 30 : 60);
  EXPECT_EQ(w.after.completes, killsAfter ? 0 : 1);
  // With OnValue killing Later, the probe has not had its turn in frame 30 and its last value is
  // from 29. With a sequence host it has, so 30.
  EXPECT_EQ(w.after.lastValueFrame, killsAfter ? (isSequence ? 30 : 29) : 60);
  EXPECT_FALSE(w.before.t.IsActive());
  EXPECT_FALSE(w.after.t.IsActive());
  // These hosts call Act from OnComplete and do not touch actorCompletes, so there is no
  // completion count to expect from them.
  bool completingHost = c.host == Host::OnComplete || c.host == Host::SequenceOnComplete;
  if (killsActor) {
    EXPECT_EQ(w.actorCompletes, 0);
    EXPECT_EQ(w.actorCallsAfterKill, 0);
  } else if (!completingHost) {
    EXPECT_EQ(w.actorCompletes, 1);
  }
  EXPECT_FALSE(w.actor.IsActive());
  EXPECT_FALSE(w.actorSeq.IsActive());
  EXPECT_EQ(tweens().ActiveTweens(), 0);
  EXPECT_EQ(tweens().ActiveSequences(), 0);
}

// Crosses 6 hosts with 4 victims into 24 cases. Each pair occurs once, which keeps the generated
// test names unique, as GoogleTest requires.
std::vector<KillCase> AllKillCases() {
  std::vector<KillCase> v;
  for (Host h : {Host::OnValue, Host::OnUpdate, Host::OnComplete, Host::SequenceCallback,
                 Host::SequenceOnUpdate, Host::SequenceOnComplete})
    for (Victim k : {Victim::Self, Victim::Earlier, Victim::Later, Victim::All}) v.push_back({h, k});
  return v;
}

INSTANTIATE_TEST_SUITE_P(Tween, KillInCallback, ::testing::ValuesIn(AllKillCases()), KillCaseName);

// A callback that kills its own tween and then makes another must not have its
// captures overwritten by the new tween taking the freed slot while it still runs.
TEST_F(TweenTest, SlotKilledInItsCallbackIsNotReusedWhileItRuns) {
  std::vector<long> seen;
  Tween self;
  // Captures the address of self, because the handle is assigned only after this whole chain
  // returns. The marker lives in the closure, so overwriting the closure's storage would change
  // it.
  self = tw::Float(0, 1, 1, [](float) {}).OnUpdate([pt = &self, ps = &seen, marker = 7L] {
    pt->Kill();
    tw::Float(0, 1, 1, [](float) {}).OnUpdate([a = 0xdeadL, b = 0xbeefL, c = 0xf00dL, ps] {
      ps->push_back(a + b + c);
    });
    // Reads ps and marker from the closure after its tween was killed and another was made, which
    // works only if the slot is held back until the callback returns.
    ps->push_back(marker);
  });
  // Frame 1 runs the outer callback and pushes 7. The tween made there first updates in frame 2
  // and pushes its sum, hence exactly two entries.
  Step(2);
  EXPECT_EQ(seen, (std::vector<long>{7, 0xdeadL + 0xbeefL + 0xf00dL}));
}

// PrepareSequence from inside the old sequence's own callback: kill it, make a new one.
TEST_F(TweenTest, CallbackReplacesItsOwnSequence) {
  Transform& t = Obj("Child");
  Sequence field;
  int restarts = 0;
  struct Ctx {
    Sequence* field;
    int* restarts;
    Transform* t;
  } ctx{&field, &restarts, &t};
  // A lambda cannot name itself, so it is passed in as self. The context comes by value, so it
  // stays usable after the kill destroys the sequence whose callback is running.
  auto restart = [](Ctx c, auto self) -> void {
    c.field->Kill();
    *c.field = tw::NewSequence();
    // The count rises first, so the targets are 1, 2, 3, 4 and 5, each taking 0.1 s. All five fit
    // well within the 60 frames.
    c.field->Append(tw::MoveLocalX(*c.t, static_cast<float>(++*c.restarts), 0.1f));
    // The fifth sequence gets no callback, which ends the chain.
    if (*c.restarts < 5) c.field->AppendCallback([c, self] { self(c, self); });
  };
  restart(ctx, restart);
  Step(60);
  EXPECT_EQ(restarts, 5);
  EXPECT_FLOAT_EQ(t.localPosition().x, 5);
  EXPECT_EQ(tweens().ActiveTweens(), 0);
  EXPECT_EQ(tweens().ActiveSequences(), 0);
}

// --- stale handles ---

TEST_F(TweenTest, HandleOfARecycledSlotDoesNothing) {
  int oldCompletes = 0, newCompletes = 0;
  float newValue = 0;
  Tween old = tw::Float(0, 1, 0.1f, [](float) {});
  old.Kill();
  Tween fresh = tw::Float(0, 10, 0.5f, [&newValue](float v) { newValue = v; });
  fresh.OnComplete([&] { ++newCompletes; });
  // Stops the test here on a mismatch, since the checks below mean nothing unless both handles
  // point at the same slot.
  ASSERT_EQ(old.slot(), fresh.slot()) << "the slot is reused";
  EXPECT_FALSE(old == fresh);
  // Any of these leaking into the new tween would show: endless loops or no auto-kill would keep
  // it active after 0.5 s, and the callback would raise oldCompletes.
  old.SetEase(Ease::Linear).SetLoops(-1).SetAutoKill(false).OnComplete([&] { ++oldCompletes; });
  old.Kill();
  EXPECT_FALSE(old.IsActive());
  EXPECT_TRUE(fresh.IsActive());
  Step(30);
  EXPECT_EQ(oldCompletes, 0);
  EXPECT_EQ(newCompletes, 1);
  EXPECT_FLOAT_EQ(newValue, 10);
  EXPECT_FALSE(fresh.IsActive()) << "loops and auto-kill of the stale handle did not apply";
}

TEST_F(TweenTest, SequenceHandleOfARecycledSlotDoesNothing) {
  Sequence old = tw::NewSequence();
  old.AppendInterval(0.1f);
  Step(6);  // completes and is freed
  EXPECT_FALSE(old.IsActive());
  bool called = false;
  Sequence fresh = tw::NewSequence();
  ASSERT_EQ(old.slot(), fresh.slot());
  fresh.AppendInterval(0.2f);
  old.AppendCallback([&] { called = true; }).SetLoops(3);
  old.Kill();
  EXPECT_TRUE(fresh.IsActive());
  // A leaked SetLoops(3) would show further down, as the sequence would still be active after 12
  // frames, or 0.2 s.
  EXPECT_FLOAT_EQ(fresh.Duration(), 0.2f);
  Step(12);
  EXPECT_FALSE(called);
  EXPECT_FALSE(fresh.IsActive());
}

TEST_F(TweenTest, NullHandlesAreInactiveAndSafe) {
  Tween t;
  Sequence s;
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(s.IsPlaying());
  t.Kill();
  s.Kill();
  // Calls on a null handle must still return something that can be chained.
  s.Append(t).AppendCallback([] {}).SetLoops(2);
  EXPECT_EQ(s.Duration(), 0);
  EXPECT_EQ(tweens().ActiveTweens(), 0);
}

TEST_F(TweenTest, AutoKillOffKeepsTheHandleValidAndNotPlaying) {
  float x = 0;
  Tween t = tw::Float(0, 3, 0.25f, [&x](float v) { x = v; }).SetAutoKill(false);
  // 0.25 s is 15 frames: still playing after 14, finished by the next one.
  Step(14);
  EXPECT_TRUE(t.IsPlaying());
  Step();
  EXPECT_TRUE(t.IsActive());
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_FLOAT_EQ(x, 3);
  Step(30);
  EXPECT_TRUE(t.IsActive());
  // A finished tween with auto-kill off keeps counting as active until it is killed by hand.
  EXPECT_EQ(tweens().ActiveTweens(), 1);
  t.Kill();
  EXPECT_EQ(tweens().ActiveTweens(), 0);
}

// --- destroyed objects ---

struct DestroyCase {
  // Becomes the test's name, so it must be unique and made of letters, digits or underscores.
  const char* name;
  // Starts something on or linked to `dying`; `fired` counts any callback after the kill.
  void (*start)(Transform& dying, Transform& other, int& fired);
  int activeTweensAfter;
  int firedAfter;
};

// The starters are plain function pointers, so their lambdas can capture nothing and get the
// objects and the counter as arguments.
const DestroyCase kDestroys[] = {
    {"TweenOnItsTransform", [](Transform& d, Transform&, int& f) {
       tw::Move(d, {5, 0, 0}, 1).OnComplete([&f] { ++f; });
     }, 0, 0},
    {"LinkedFloat", [](Transform& d, Transform&, int& f) {
       tw::Float(0, 1, 1, [&f](float) { ++f; }).SetLink(&d.gameObject());
     }, 0, 0},
    {"LinkedDelayedCall", [](Transform& d, Transform&, int& f) {
       tw::DelayedCall(0.5f, [&f] { ++f; }).SetLink(&d.gameObject());
     }, 0, 0},
    {"LinkedSequence", [](Transform& d, Transform& o, int& f) {
       // The sequence moves only the other object; the link alone ties it to the dying one.
       tw::NewSequence().Append(tw::MoveX(o, 3, 0.5f)).AppendCallback([&f] { ++f; }).SetLink(&d.gameObject());
     }, 0, 0},
    // Only the child on the dying object stops; the rest of the sequence goes on.
    {"ChildOfAnUnlinkedSequence", [](Transform& d, Transform& o, int& f) {
       tw::NewSequence().Append(tw::MoveX(d, 3, 0.5f)).Join(tw::MoveX(o, 3, 0.5f)).AppendCallback([&f] { ++f; });
     }, 0, 1},
    {"TweenOnAChildOfTheObject", [](Transform& d, Transform&, int& f) {
       // The target is the Model child that the test creates, which is destroyed along with its
       // parent.
       tw::Move(*d.GetChild(0), {5, 0, 0}, 1).OnUpdate([&f] { ++f; });
     }, 0, 0},
};

class DestroyedTarget : public TweenTest, public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(DestroyedTarget, IsKilledWithoutCompleting) {
  const DestroyCase& c = GetParam();
  GameObject* dying = Make("Gift");
  Make("Model", dying);
  Transform& other = Obj("Other");
  Transform& otherKeep = Obj("Keep");
  int fired = 0;
  c.start(dying->transform(), other, fired);
  int keepDone = 0;
  // A control on an unrelated object: 1.5 s is 90 frames, within the 3 + 1 + 90 that are run.
  tw::MoveZ(otherKeep, 1, 1.5f).OnComplete([&keepDone] { ++keepDone; });
  Step(3);
  eng().Destroy(dying);
  Step();  // destroyed at the end of this frame
  // The per-frame callbacks have already counted while the object lived; only calls after its
  // destruction matter.
  fired = 0;
  Step(90);
  EXPECT_EQ(fired, c.firedAfter);
  EXPECT_EQ(keepDone, 1) << "tweens of living objects go on";
  EXPECT_EQ(tweens().ActiveTweens(), c.activeTweensAfter);
  EXPECT_EQ(tweens().ActiveSequences(), 0);
}

INSTANTIATE_TEST_SUITE_P(Tween, DestroyedTarget, ::testing::ValuesIn(kDestroys),
                         [](const auto& info) { return std::string(info.param.name); });

// --- pools ---

TEST_F(TweenTest, GrowsPastCapacityWithOneWarning) {
  const int tweenCap = tweens().TweenCapacity();
  const int seqCap = tweens().SequenceCapacity();
  EXPECT_GE(tweenCap, 5000);
  EXPECT_GE(seqCap, 3500);
  int completes = 0;
  for (int i = 0; i < tweenCap + 1; ++i) tw::DelayedCall(0.1f, [&completes] { ++completes; });
  // Built after the growth, so tweenCap holds the old size while TweenCapacity() already returns
  // the new one.
  const std::string tweenWarning = "Tween capacity of " + std::to_string(tweenCap) +
                                   " reached: growing to " + std::to_string(tweens().TweenCapacity());
  EXPECT_EQ(game().LogCount(tweenWarning), 1);
  EXPECT_GT(tweens().TweenCapacity(), tweenCap);
  for (int i = 0; i < seqCap + 1; ++i) tw::NewSequence().AppendInterval(0.1f);
  const std::string seqWarning = "Sequence capacity of " + std::to_string(seqCap) +
                                 " reached: growing to " + std::to_string(tweens().SequenceCapacity());
  EXPECT_EQ(game().LogCount(seqWarning), 1);
  EXPECT_EQ(tweens().ActiveSequences(), seqCap + 1);
  Step(6);
  EXPECT_EQ(completes, tweenCap + 1) << "every tween played";
  EXPECT_EQ(tweens().ActiveTweens(), 0);
  EXPECT_EQ(tweens().ActiveSequences(), 0);
  int warnings = 0;
  // Adds 1 per warning line. The total of 2, one for each pool, rules out repeated or unrelated
  // warnings.
  for (const LogLine& l : eng().log.lines()) warnings += l.level == LogLevel::Warning;
  EXPECT_EQ(warnings, 2);
}

TEST_F(TweenTest, SetCapacityGrowsWithoutWarning) {
  tw::SetCapacity(8000, 4000);
  EXPECT_GE(tweens().TweenCapacity(), 8000);
  EXPECT_GE(tweens().SequenceCapacity(), 4000);
  tw::SetCapacity(10, 10);  // never shrinks
  EXPECT_GE(tweens().TweenCapacity(), 8000);
  EXPECT_TRUE(eng().log.lines().empty());
}

// Many frames of replaced sequences and loose tweens return the pools to where they
// began, without growing them.
TEST_F(TweenTest, SoakReturnsThePoolsToBaseline) {
  std::vector<Transform*> objs;
  for (int i = 0; i < 40; ++i) objs.push_back(&Obj("Child"));
  std::vector<Sequence> fields(objs.size());
  const int cap = tweens().TweenCapacity();
  for (int frame = 0; frame < 600; ++frame) {
    for (size_t i = 0; i < objs.size(); ++i) {
      // Staggers the work: object 0 is replaced in frames 0, 7, 14 and object 1 in frames 6, 13,
      // so 5 or 6 change per frame.
      if ((frame + static_cast<int>(i)) % 7 != 0) continue;
      // After 7 frames (about 0.12 s) the 0.1 s rotation is over but the 0.3 s move still runs, so
      // the kill meets both finished and live children.
      fields[i].Kill();
      fields[i] = tw::NewSequence();
      fields[i].Append(tw::MoveLocal(*objs[i], Vector3(static_cast<float>(frame % 3), 0, 0), 0.3f))
          .Join(tw::RotateLocal(*objs[i], {0, 0, 0}, 0.1f))
          .AppendCallback([] {});
      tw::DelayedCall(0.2f, [] {});
    }
    Step();
  }
  Step(60);
  EXPECT_EQ(tweens().ActiveTweens(), 0);
  EXPECT_EQ(tweens().ActiveSequences(), 0);
  // After about 3,400 replacements, an unchanged capacity shows that freed slots were reused.
  EXPECT_EQ(tweens().TweenCapacity(), cap);
}

}  // namespace
