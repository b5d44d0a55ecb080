// Tweens of transforms: start values, world and local moves, single axes, rotation
// modes, look-at, jumps and speed-based durations, in frames of 1/60 s.
#include <algorithm>
#include <vector>

#include "tween/TweenTestSupport.h"

using namespace engine;

namespace {

// Re-parenting after the tween was made: the start values are read on the first
// update, so a move to local zero ends at the new parent's origin.
class StartValues : public TweenTest, public ::testing::WithParamInterface<bool> {};

// The child starts at world (5, 0, 0) and gets its parent only after the tween exists. Local zero
// is then the anchor's own position, so the world check expects (10, 2, 0), while the old origin
// would have been (0, 0, 0).
TEST_P(StartValues, MoveMadeThenReparentedEndsAtTheNewParent) {
  const bool inSequence = GetParam();
  Transform& anchor = Obj("Anchor", {10, 2, 0});
  Transform& child = Obj("Child", {5, 0, 0});
  Tween move = tw::MoveLocal(child, {0, 0, 0}, 0.3f);
  // The joined rotation lasts 0.1 s against the move's 0.3 s, so the move sets the length and both
  // variants can share one step count. The sequence handle is dropped here, and the test relies on
  // the sequence playing on without it.
  if (inSequence) tw::NewSequence().Append(move).Join(tw::RotateLocal(child, {0, 0, 0}, 0.1f));
  child.SetParent(&anchor, true);
  // 0.3 s at 60 frames a second is 18 frames, so the checks read the state on the frame the move
  // ends.
  Step(18);
  EXPECT_VEC3_NEAR(child.position(), Vector3(10, 2, 0), 1e-5f);
  EXPECT_VEC3_NEAR(child.localPosition(), Vector3(0, 0, 0), 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Tween, StartValues, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "InSequence" : "Loose"; });

// The target is a world point although the child has a parent. The parent sits at (1, 0, 0)
// without turning, so the local end is (3, 1, 0) - (1, 0, 0) = (2, 1, 0).
TEST_F(TweenTest, WorldMoveUnderAParentEndsAtTheWorldPoint) {
  Transform& parent = Obj("Parent", {1, 0, 0});
  Transform& child = Obj("Child", {1, 0, 0});
  child.SetParent(&parent, true);
  tw::Move(child, {3, 1, 0}, 0.5f);
  Step(30);
  EXPECT_VEC3_NEAR(child.position(), Vector3(3, 1, 0), 1e-5f);
  EXPECT_VEC3_NEAR(child.localPosition(), Vector3(2, 1, 0), 1e-5f);
}

// Single-axis moves only write their axis, so two of them combine.
TEST_F(TweenTest, AxisMovesLeaveTheOtherAxesAlone) {
  // Y starts at 1, not 0, so a tween that wrote a zero into an axis it does not own would show up
  // in the checks.
  Transform& t = Obj("Crowd", {0, 1, 0});
  tw::MoveX(t, 2, 0.5f).SetEase(Ease::Linear);
  tw::MoveZ(t, 6, 1).SetEase(Ease::Linear);
  // After 0.25 s the X move is halfway through its 0.5 s (2 * 0.5 = 1) and the Z move a quarter
  // through its 1 s (6 * 0.25 = 1.5).
  Step(15);
  EXPECT_VEC3_NEAR(t.position(), Vector3(1, 1, 1.5f), 1e-5f);
  // X ended at frame 30 and has to hold 2 while Z runs on to frame 60.
  Step(45);
  EXPECT_VEC3_NEAR(t.position(), Vector3(2, 1, 6), 1e-5f);
}

// One row of the rotation table. The test plays each row for 1 s with a linear ease, so a check at
// frame f sees f / 60 of the way.
struct RotationCase {
  const char* name;
  RotateMode mode;
  bool world;
  // Degrees about Y. With 0 the parent is neutral and local and world rotation agree.
  float parentYaw;
  Vector3 start;   // local Euler
  Vector3 target;  // the tween's argument
  struct At {
    int frame;
    Vector3 euler;  // expected (world or local as the tween writes)
    Vector3 then;   // a second rotation composed after `euler` (LocalAxisAdd), or zero
  };
  // Frames count from the start of the tween and must ascend, since the test steps by the
  // difference between neighbours.
  std::vector<At> checks;
};

// The angles follow from the mode. Fast takes the short way: 350 to 10 is +20, so a quarter of the
// time gives 355 and half gives 0. FastBeyond360 takes the plain difference: 90 to 450 is +360, so
// half gives 270. LocalAxisAdd treats the target as an amount to add. In the world case the
// parent's 90 makes the start 90, so halfway to 180 is 135.
const RotationCase kRotations[] = {
    {"FastCrossesZeroTheShortWay", RotateMode::Fast, false, 0, {0, 350, 0}, {0, 10, 0},
     {{15, {0, 355, 0}, {}}, {30, {0, 0, 0}, {}}, {60, {0, 10, 0}, {}}}},
    {"FastGoesBackTheShortWay", RotateMode::Fast, false, 0, {0, 10, 0}, {0, -20, 0},
     {{30, {0, 355, 0}, {}}, {60, {0, 340, 0}, {}}}},
    {"Beyond360MakesAFullTurn", RotateMode::FastBeyond360, false, 0, {0, 0, 0}, {0, 360, 0},
     {{15, {0, 90, 0}, {}}, {30, {0, 180, 0}, {}}, {45, {0, 270, 0}, {}}, {60, {0, 0, 0}, {}}}},
    {"Beyond360TakesTheLiteralDifference", RotateMode::FastBeyond360, false, 0, {0, 90, 0}, {0, 450, 0},
     {{30, {0, 270, 0}, {}}, {60, {0, 90, 0}, {}}}},
    {"LocalAxisAddTurnsAboutLocalAxes", RotateMode::LocalAxisAdd, false, 0, {0, 90, 0}, {90, 0, 0},
     {{30, {0, 90, 0}, {45, 0, 0}}, {60, {0, 90, 0}, {90, 0, 0}}}},
    {"LocalAxisAddMakesTwoTurns", RotateMode::LocalAxisAdd, false, 0, {0, 0, 0}, {0, 720, 0},
     {{15, {0, 180, 0}, {}}, {30, {0, 0, 0}, {}}, {45, {0, 180, 0}, {}}, {60, {0, 0, 0}, {}}}},
    {"WorldRotationUnderATurnedParent", RotateMode::Fast, true, 90, {0, 0, 0}, {0, 180, 0},
     {{30, {0, 135, 0}, {}}, {60, {0, 180, 0}, {}}}},
};

class RotationModes : public TweenTest, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(RotationModes, FollowsItsPath) {
  const RotationCase& c = GetParam();
  Transform& parent = Obj("Parent");
  parent.SetLocalEulerAngles({0, c.parentYaw, 0});
  Transform& t = Obj("Model");
  t.SetParent(&parent, false);
  // Set after parenting and in local terms, so in the world case the tween starts from the
  // parent's yaw and not from zero.
  t.SetLocalEulerAngles(c.start);
  Tween r = c.world ? tw::Rotate(t, c.target, 1, c.mode) : tw::RotateLocal(t, c.target, 1, c.mode);
  // The default ease would bend the path, and the angles in the table are proportional to time.
  r.SetEase(Ease::Linear);
  int frame = 0;
  for (const auto& k : c.checks) {
    Step(k.frame - frame);
    frame = k.frame;
    // The second rotation stands on the right, so it turns about the axes already turned by the
    // first, which is what LocalAxisAdd has to match. A zero `then` is the identity and changes
    // nothing.
    Quaternion expected = FromEuler(k.euler) * FromEuler(k.then);
    Quaternion got = c.world ? t.rotation() : t.localRotation();
    // Compared as an angle between rotations, because different Euler triples can describe the
    // same rotation, such as 0 and 360.
    EXPECT_LT(AngleDeg(got, expected), 0.05f) << "frame " << frame;
  }
  // The world tween must also leave a matching local rotation: world 180 minus the parent's 90 is
  // 90. The number belongs to the table's single world case, so a case with another end or parent
  // yaw needs its own value.
  if (c.world) {
    EXPECT_LT(AngleDeg(t.localRotation(), FromEuler({0, 90, 0})), 0.05f);
  }
}

// The case name becomes part of the test name, so names must be unique within the table and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Tween, RotationModes, ::testing::ValuesIn(kRotations),
                         [](const auto& info) { return std::string(info.param.name); });

struct LookCase {
  const char* name;
  Vector3 startEuler;
  Vector3 point;
  bool yOnly;
  Vector3 expectedEuler;
};

// Every object stands at the origin. The point (10, 0, 10) lies at yaw 45, and a point above gives
// a negative pitch. With yOnly the height is ignored, so (10, 10, 0) is plain yaw 90, and a
// starting pitch of 20 is still there at yaw 270.
const LookCase kLooks[] = {
    {"TurnsTowardThePoint", {0, 0, 0}, {10, 0, 10}, false, {0, 45, 0}},
    {"PitchesTowardAPointAbove", {0, 0, 0}, {0, 10, 10}, false, {-45, 0, 0}},
    {"AboutYOnlyStaysUpright", {0, 0, 0}, {10, 10, 0}, true, {0, 90, 0}},
    {"AboutYOnlyKeepsTheTilt", {20, 0, 0}, {-10, 10, 0}, true, {20, 270, 0}},
};

class LookAtTween : public TweenTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(LookAtTween, EndsFacingThePoint) {
  const LookCase& c = GetParam();
  Transform& t = Obj("Santa");
  t.SetEulerAngles(c.startEuler);
  tw::LookAt(t, c.point, 0.2f, c.yOnly);
  // 12 frames are the full 0.2 s, so the ease does not affect the result.
  Step(12);
  EXPECT_LT(AngleDeg(t.rotation(), FromEuler(c.expectedEuler)), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Tween, LookAtTween, ::testing::ValuesIn(kLooks),
                         [](const auto& info) { return std::string(info.param.name); });

// Tweens step in creation order: of two look-ats started together, the later one
// sets the facing (Santa turning toward each child in turn).
TEST_F(TweenTest, LaterTweenOnTheSamePropertyWins) {
  Transform& t = Obj("Santa");
  tw::LookAt(t, {10, 0, 0}, 0.2f);
  tw::LookAt(t, {-10, 0, 0}, 0.2f);
  Step(12);
  // The first tween alone would end at yaw 90 and the second at 270. Both finish on the same
  // frame, so the result shows which one wrote last.
  EXPECT_LT(AngleDeg(t.rotation(), FromEuler({0, 270, 0})), 0.05f);
}

// The gate's spin: an endless restart of a full added turn keeps turning, each loop
// from the same start, with the default ease inside each turn.
TEST_F(TweenTest, EndlessAddedTurnRestartsFromItsStart) {
  Transform& gate = Obj("Gate");
  gate.SetLocalEulerAngles({0, 30, 0});
  tw::RotateLocal(gate, {0, 360, 0}, 0.5f, RotateMode::LocalAxisAdd).SetLoops(-1);
  // Several turns are checked so that an error carried from one loop into the next would add up
  // and show.
  for (int turn = 0; turn < 4; ++turn) {
    Step(15);  // half a turn in time, three quarters with out-quad
    // Out-quad at half time is 1 - 0.5 * 0.5 = 0.75, and 0.75 * 360 = 270 degrees on top of the
    // starting 30.
    EXPECT_LT(AngleDeg(gate.localRotation(), FromEuler({0, 30 + 270, 0})), 0.05f) << "turn " << turn;
    Step(15);
    EXPECT_LT(AngleDeg(gate.localRotation(), FromEuler({0, 30, 0})), 0.05f) << "turn " << turn;
  }
}

// From the origin the point is straight ahead at yaw 0, from (0, 0, 20) it is at yaw 180. A
// direction taken when the tween was made would leave the object unturned.
TEST_F(TweenTest, LookAtReadsThePositionWhenItStarts) {
  Transform& t = Obj("Gift");
  tw::LookAt(t, {0, 0, 10}, 0.2f, true);
  t.SetPosition({0, 0, 20});  // before the first update: the point is now behind
  Step(12);
  EXPECT_LT(AngleDeg(t.rotation(), FromEuler({0, 180, 0})), 0.05f);
}

struct JumpCase {
  const char* name;
  Vector3 start, to;
  float power;
  int count;
  std::vector<std::pair<int, Vector3>> checks;  // linear ease, 1 s
};

// Each hop is a half sine added to the straight line from start to end. A quarter through a single
// hop of power 2 gives 2 * sin(45°) = 1.414. With two hops the same moment is the first peak, and
// frame 30 is the landing between them. Falling from 3 to 0 with power 1, the middle is 1.5 + 1 =
// 2.5.
const JumpCase kJumps[] = {
    {"OneHopPeaksHalfway", {0, 0, 0}, {4, 0, 0}, 2, 1,
     {{15, {1, 2 * 0.70710678f, 0}}, {30, {2, 2, 0}}, {60, {4, 0, 0}}}},
    {"TwoHopsLandBetween", {0, 0, 0}, {4, 0, 0}, 2, 2,
     {{15, {1, 2, 0}}, {30, {2, 0, 0}}, {45, {3, 2, 0}}, {60, {4, 0, 0}}}},
    {"DownFromAFloorArcsOverTheLine", {0, 3, 0}, {0, 0, 2}, 1, 1,
     {{30, {0, 2.5f, 1}}, {60, {0, 0, 2}}}},
};

class JumpArc : public TweenTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(JumpArc, HeightAndEndPoint) {
  const JumpCase& c = GetParam();
  Transform& t = Obj("Child", c.start);
  tw::Jump(t, c.to, c.power, c.count, 1).SetEase(Ease::Linear);
  int frame = 0;
  // Starts far below any real height so that the first frame replaces it.
  float top = -1e9f;
  for (const auto& [f, expected] : c.checks) {
    // Stepping singly lets the peak be sampled on every frame, not just on the frames in the
    // table.
    while (frame < f) {
      Step();
      ++frame;
      // The height is taken relative to the straight line, so a falling jump can be compared with
      // its power as well: 2.5 - 1.5 = 1 at the middle of the last case. Dividing by 60 relies on
      // the 1 s linear tween above.
      top = std::max(top, t.position().y - (c.start.y + (c.to.y - c.start.y) * frame / 60.0f));
    }
    EXPECT_VEC3_NEAR(t.position(), expected, 1e-4f) << "frame " << frame;
  }
  // An exact comparison: the arc's last sine value must not leave a small remainder in the end
  // position.
  EXPECT_EQ(t.position(), c.to) << "lands exactly on the end point";
  EXPECT_NEAR(top, c.power, 0.01f) << "arc height above the line";
}

INSTANTIATE_TEST_SUITE_P(Tween, JumpArc, ::testing::ValuesIn(kJumps),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, LocalJumpLandsOnTheParentOrigin) {
  Transform& point = Obj("Point", {1, 1.5f, 3});
  Transform& child = Obj("Child", {0, 0, 0});
  child.SetParent(&point, true);
  tw::JumpLocal(child, {0, 0, 0}, 1, 1, 0.5f);
  // Half of the 0.5 s jump. The next 15 frames finish it, and the landing is compared exactly in
  // local space.
  Step(15);
  EXPECT_GT(child.position().y, 1.5f) << "default ease plus the arc, above the line";
  Step(15);
  EXPECT_EQ(child.localPosition(), Vector3(0, 0, 0));
}

// A row pairs a tween maker with its expected length. The maker's last number is a speed in units
// or degrees per second, because the test makes the tween speed-based before its first update.
struct SpeedCase {
  const char* name;
  Tween (*make)(Transform&);
  int frames;  // until it ends
};

// Frames are distance / speed * 60. The move to (3, 0, 4) covers 5 units, at 2 per second 2.5 s or
// 150 frames. The scale goes from (1, 1, 1) to (1, 1, 3), a distance of 2, at 4 per second 30
// frames.
const SpeedCase kSpeeds[] = {
    {"MoveFiveUnitsAtTwo", [](Transform& t) { return tw::Move(t, {3, 0, 4}, 2); }, 150},
    {"FinaleMoveAtTen", [](Transform& t) { return tw::Move(t, {0, 0, 10}, 10); }, 60},
    {"AxisMoveCountsItsAxisOnly", [](Transform& t) { return tw::MoveX(t, 3, 6); }, 30},
    {"FastRotationInDegrees", [](Transform& t) { return tw::RotateLocal(t, {0, 90, 0}, 180); }, 30},
    {"Beyond360InDegrees", [](Transform& t) {
       // The mode matters here: by the short way, 360 is the same rotation as the start and there
       // would be no distance to cover.
       return tw::RotateLocal(t, {0, 360, 0}, 360, RotateMode::FastBeyond360);
     }, 60},
    {"ScaleUnitsPerSecond", [](Transform& t) { return tw::ScaleTo(t, Vector3(1, 1, 3), 4); }, 30},
};

class SpeedBased : public TweenTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedBased, DurationIsDistanceOverSpeed) {
  const SpeedCase& c = GetParam();
  Transform& t = Obj("Target");
  Tween tween = c.make(t).SetSpeedBased();
  // Stopping one frame early pins the end to a single frame, so a tween that is too short fails
  // here and one that is too long fails after the next step.
  Step(c.frames - 1);
  EXPECT_TRUE(tween.IsPlaying());
  Step();
  EXPECT_FALSE(tween.IsActive());
}

INSTANTIATE_TEST_SUITE_P(Tween, SpeedBased, ::testing::ValuesIn(kSpeeds),
                         [](const auto& info) { return std::string(info.param.name); });

// The distance is measured when the tween starts, not when it is made.
TEST_F(TweenTest, SpeedBasedDistanceIsFixedAtStart) {
  Transform& t = Obj("Crowd");
  Tween move = tw::MoveX(t, 10, 5).SetSpeedBased();
  // Leaves 5 units to go, which at 5 per second is 1 s or 60 frames. Measured from the position at
  // creation it would be 10 units and 120 frames.
  t.SetPosition({5, 0, 0});
  Step(59);
  EXPECT_TRUE(move.IsPlaying());
  t.SetPosition({-20, 0, 0});  // moving it now does not stretch the duration
  Step();
  EXPECT_FALSE(move.IsActive());
  // The last update writes the target itself, so the object arrives at 10 even from -20.
  EXPECT_FLOAT_EQ(t.position().x, 10);
}

}  // namespace
