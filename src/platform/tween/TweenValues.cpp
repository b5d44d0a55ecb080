// What each kind of tween reads when it starts and writes at a given progress.
#include <cmath>
#include <cstdint>

#include "platform/tween/TweenApply.h"

namespace engine::detail {

namespace {
constexpr float kPi = 3.14159265358979f;

// Angle between two rotations, degrees.
float AngleBetween(Quaternion a, Quaternion b) {
  // The sum is done in double because acos is very sensitive to rounding when the two rotations
  // nearly match.
  glm::dquat da = glm::normalize(glm::dquat(a)), db = glm::normalize(glm::dquat(b));
  // q and -q are the same rotation, so the sign of the dot is dropped and the angle stays within 0
  // to 180. A dot of 0.7071 gives 2 * 45 = 90 degrees.
  double d = std::fabs(glm::dot(da, db));
  // Rounding can push the dot of two unit quaternions just past 1, where acos would return NaN.
  d = d > 1 ? 1 : d;
  return static_cast<float>(2 * std::acos(d) * (180.0 / 3.14159265358979323846));
}

Quaternion ReadRotation(const TweenSlot& t) {
  return t.kind == TweenKind::RotateLocal ? t.target->localRotation() : t.target->rotation();
}

// Rotation the look-at turns to from `start` at the object's current position.
Quaternion LookTarget(const TweenSlot& t, Quaternion start) {
  Vector3 dir = t.to - t.target->position();
  if (!t.yOnly) return LookRotation(dir);
  // Only a turn about world y: measure the yaw between the flattened forward and the
  // flattened direction, and put it in front of the start rotation.
  dir.y = 0;
  // The look point is straight above or below, so there is no heading to turn to.
  if (glm::length(dir) < 1e-6f) return start;
  Vector3 fwd = start * Vector3(0, 0, 1);
  fwd.y = 0;
  // The start faces straight up or down and has no yaw to measure from, so the flattened direction
  // alone sets the rotation.
  if (glm::length(fwd) < 1e-6f) return LookRotation(dir);
  // Both angles are measured from +z towards +x. Facing +z with the point along +x gives 90 - 0, a
  // quarter turn about y.
  float yaw = std::atan2(dir.x, dir.z) - std::atan2(fwd.x, fwd.z);
  return glm::angleAxis(yaw, Vector3(0, 1, 0)) * start;
}

float ReadAxis(Vector3 v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }
}  // namespace

// Apply reads what is stored here, so this has to run first. BeginTween calls it once the delay is
// over, so movement during the delay is included in the start values.
void Capture(TweenSlot& t) {
  t.captured = true;
  switch (t.kind) {
    case TweenKind::Move:
    case TweenKind::Jump: t.from = t.target->position(); break;
    case TweenKind::MoveLocal:
    case TweenKind::JumpLocal: t.from = t.target->localPosition(); break;
    case TweenKind::MoveAxis: t.from.x = ReadAxis(t.target->position(), t.axis); break;
    case TweenKind::MoveLocalAxis: t.from.x = ReadAxis(t.target->localPosition(), t.axis); break;
    case TweenKind::Rotate:
    case TweenKind::RotateLocal:
      t.qFrom = ReadRotation(t);
      if (t.mode == RotateMode::Fast) t.qTo = FromEuler(t.to);
      else if (t.mode == RotateMode::FastBeyond360) {
        // Kept as Euler angles, since a quaternion cannot tell a turn of 720 degrees from none.
        t.from = ToEuler(t.qFrom);
        // Masking the sign bit lets -0 pass as well as +0. The end values below are compared with
        // all their bits, so a -0 there fails.
        auto zero = [](float v) { return (FloatBits(v) & 0x7FFFFFFFu) == 0; };
        t.yawOnly = zero(t.from.x) && zero(t.from.z) && FloatBits(t.to.x) == 0 &&
                    FloatBits(t.to.z) == 0;
      }
      break;
    case TweenKind::LookAt:
      t.qFrom = t.target->rotation();
      t.qTo = LookTarget(t, t.qFrom);
      break;
    case TweenKind::Scale: t.from = t.target->localScale(); break;
    case TweenKind::Float:
    case TweenKind::Delay:
    case TweenKind::Callback: break;
  }
}

// Reads the target directly instead of the captured start, because BeginTween fixes the duration
// before it calls Capture. Rotations are measured in degrees, so their speed is in degrees per
// second.
float SpeedDistance(const TweenSlot& t) {
  switch (t.kind) {
    case TweenKind::Float: return std::fabs(t.to.x - t.from.x);
    case TweenKind::Move:
    case TweenKind::Jump: return Distance(t.target->position(), t.to);
    case TweenKind::MoveLocal:
    case TweenKind::JumpLocal: return Distance(t.target->localPosition(), t.to);
    case TweenKind::MoveAxis: return std::fabs(ReadAxis(t.target->position(), t.axis) - t.to.x);
    case TweenKind::MoveLocalAxis:
      return std::fabs(ReadAxis(t.target->localPosition(), t.axis) - t.to.x);
    case TweenKind::Rotate:
    case TweenKind::RotateLocal: {
      Quaternion now = ReadRotation(t);
      if (t.mode == RotateMode::Fast) return AngleBetween(now, FromEuler(t.to));
      // Whole turns count here: from zero to (0, 720, 0) is 720, where the Fast mode never
      // measures more than 180.
      if (t.mode == RotateMode::FastBeyond360) return glm::length(t.to - ToEuler(now));
      return glm::length(t.to);
    }
    case TweenKind::LookAt: {
      Quaternion now = t.target->rotation();
      return AngleBetween(now, LookTarget(t, now));
    }
    case TweenKind::Scale: return Distance(t.target->localScale(), t.to);
    case TweenKind::Delay:
    case TweenKind::Callback: return 0;
  }
  return 0;
}

void TweenSlot::FixDuration() {
  if (speedBased && kind != TweenKind::Delay && kind != TweenKind::Callback) {
    float speed = duration;
    // 10 units at a speed of 5 become 2 seconds. A speed of zero or less gives no length instead
    // of a division by zero.
    duration = speed > 0 ? SpeedDistance(*this) / speed : 0;
  }
  // Cleared so that a second call does not take the seconds just computed for a speed.
  speedBased = false;
  invDuration = duration > kTimeEps ? 1.0 / duration : 0;
}

// Each value is worked out from the captured start, not from the previous frame, so steps add no
// drift and p may also run backwards, as yoyo loops need.
void Apply(TweenSlot& t, float p) {
  float e = EaseValue(t.ease, p);
  switch (t.kind) {
    case TweenKind::Float:
      if (t.onValue) t.onValue(Lerp1(t.from.x, t.to.x, e));
      break;
    case TweenKind::Move: t.target->SetPosition(Lerp3(t.from, t.to, e)); break;
    case TweenKind::MoveLocal: t.target->SetLocalPosition(Lerp3(t.from, t.to, e)); break;
    case TweenKind::MoveAxis:
    case TweenKind::MoveLocalAxis: {
      // One axis only: the others keep whatever moves them meanwhile.
      bool world = t.kind == TweenKind::MoveAxis;
      Vector3 v = world ? t.target->position() : t.target->localPosition();
      // The start and end of a one-axis move sit in x whichever axis it drives.
      v[t.axis] = Lerp1(t.from.x, t.to.x, e);
      if (world) t.target->SetPosition(v);
      else t.target->SetLocalPosition(v);
      break;
    }
    case TweenKind::Jump:
    case TweenKind::JumpLocal: {
      Vector3 v = Lerp3(t.from, t.to, e);
      if (t.count > 0) {
        // Hops over the linear progress; at p = 1 the fraction is 0, so the jump lands
        // exactly on the end point.
        float x = static_cast<float>(t.count) * p;
        // With 2 hops, p = 0.25 gives x = 0.5 and the full height, and p = 0.5 gives x = 1, back
        // on the base line.
        v.y += t.power * std::sin(kPi * (x - std::floor(x)));
      }
      if (t.kind == TweenKind::Jump) t.target->SetPosition(v);
      else t.target->SetLocalPosition(v);
      break;
    }
    case TweenKind::Rotate:
    case TweenKind::RotateLocal: {
      Quaternion q;
      // slerp takes the shorter way round, so this mode never turns more than 180 degrees.
      if (t.mode == RotateMode::Fast) q = glm::slerp(t.qFrom, t.qTo, e);
      else if (t.mode == RotateMode::FastBeyond360) q = FromEuler(Lerp3(t.from, t.to, e));
      else q = t.qFrom * FromEuler(t.to * e);
      if (t.kind == TweenKind::Rotate) t.target->SetRotation(q);
      else t.target->SetLocalRotation(q);
      break;
    }
    case TweenKind::LookAt: t.target->SetRotation(glm::slerp(t.qFrom, t.qTo, e)); break;
    case TweenKind::Scale: t.target->SetLocalScale(Lerp3(t.from, t.to, e)); break;
    case TweenKind::Delay:
    case TweenKind::Callback: break;
  }
}

}  // namespace engine::detail
