// Public face of the tweening engine: handles, eases and the creation calls the game uses.
// Handles are small values; a handle whose tween has ended or whose slot was reused
// reads as inactive and every call on it does nothing.
#pragma once

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/tween/Callback.h"

namespace engine {

class Transform;
class GameObject;

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};
// Eased progress for t in [0, 1]; t is clamped first.
float Evaluate(Ease ease, float t);

enum class LoopType { Restart, Yoyo };
// Fast: shortest path to the target; FastBeyond360: the literal angle difference
// (a 360 turns once); LocalAxisAdd: the Euler angles are added about the local axes.
enum class RotateMode { Fast, FastBeyond360, LocalAxisAdd };

class Tween {
 public:
  Tween() = default;
  bool IsActive() const;   // neither killed nor completed-and-auto-killed
  bool IsPlaying() const;  // active, started or waiting its delay, not complete
  explicit operator bool() const { return IsActive(); }
  // Kills without completing: no further update, no callback; the target stays.
  void Kill();

  Tween& SetEase(Ease e);
  Tween& SetDelay(float seconds);
  // The duration given at creation is read as a speed (units, or degrees for the
  // rotations, per second); the duration becomes distance / speed, fixed when the
  // tween starts.
  Tween& SetSpeedBased(bool on = true);
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1 endless
  Tween& SetIgnoreTimeScale(bool on = true);  // update in real time
  Tween& SetAutoKill(bool on);
  // Tweens of an object are killed (without completing) when the object is destroyed;
  // tweens with a target are linked to it already.
  Tween& SetLink(GameObject* go);
  Tween& OnComplete(Callback cb);
  Tween& OnUpdate(Callback cb);

  uint32_t slot() const { return slot_; }
  uint32_t generation() const { return gen_; }
  bool operator==(const Tween& o) const { return slot_ == o.slot_ && gen_ == o.gen_; }

 private:
  friend class TweenEngine;
  friend class Sequence;
  Tween(uint32_t slot, uint32_t gen) : slot_(slot), gen_(gen) {}
  uint32_t slot_ = 0;
  uint32_t gen_ = 0;  // 0 = null handle
};

class Sequence {
 public:
  Sequence() = default;
  bool IsActive() const;
  bool IsPlaying() const;
  explicit operator bool() const { return IsActive(); }
  void Kill();  // without completing: remaining steps and callbacks never run

  // Starts after everything appended so far.
  Sequence& Append(Tween t);
  // Starts with the last appended item (at the sequence start when none).
  Sequence& Join(Tween t);
  Sequence& Insert(float atSeconds, Tween t);
  Sequence& AppendCallback(Callback cb);
  Sequence& InsertCallback(float atSeconds, Callback cb);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);

  // Each loop pass fires every callback once; on a yoyo, a callback standing on the
  // turning point fires once for the two passes that meet there.
  Sequence& SetLoops(int loops, LoopType type = LoopType::Restart);
  Sequence& SetIgnoreTimeScale(bool on = true);
  Sequence& SetDelay(float seconds);  // before the first pass only
  Sequence& SetAutoKill(bool on);
  Sequence& SetEase(Ease e);  // over the whole timeline; Linear by default
  Sequence& SetLink(GameObject* go);
  Sequence& OnComplete(Callback cb);
  Sequence& OnUpdate(Callback cb);

  float Duration() const;  // one loop, without the delay
  uint32_t slot() const { return slot_; }
  uint32_t generation() const { return gen_; }
  bool operator==(const Sequence& o) const { return slot_ == o.slot_ && gen_ == o.gen_; }

 private:
  friend class TweenEngine;
  Sequence(uint32_t slot, uint32_t gen) : slot_(slot), gen_(gen) {}
  uint32_t slot_ = 0;
  uint32_t gen_ = 0;
};

// Creation calls; every tween starts on the next tween update unless it is placed
// into a sequence, where the sequence's playhead starts it. A tween takes its start
// values when it begins to move: on its first update, or when its delay ends. Set a
// tween's duration, delay, loops and speed before placing it in a sequence: its span
// there (delay + duration x loops; a speed measured from where the target is then)
// is fixed when it is placed. Appending to a dead sequence kills the tween.
namespace tw {
Tween Move(Transform& t, Vector3 to, float duration);
Tween MoveX(Transform& t, float to, float duration);
Tween MoveY(Transform& t, float to, float duration);
Tween MoveZ(Transform& t, float to, float duration);
Tween MoveLocal(Transform& t, Vector3 to, float duration);
Tween MoveLocalX(Transform& t, float to, float duration);
Tween MoveLocalY(Transform& t, float to, float duration);
Tween MoveLocalZ(Transform& t, float to, float duration);
// World (or local) jump: eased lerp to `to` plus `count` arcs of height `power`.
Tween Jump(Transform& t, Vector3 to, float power, int count, float duration);
Tween JumpLocal(Transform& t, Vector3 to, float power, int count, float duration);
Tween RotateLocal(Transform& t, Vector3 eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
Tween Rotate(Transform& t, Vector3 eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
// Turns +z toward the world point (read when the tween starts); yOnly turns about world y.
Tween LookAt(Transform& t, Vector3 worldPoint, float duration, bool yOnly = false);
Tween ScaleTo(Transform& t, Vector3 to, float duration);
Tween ScaleTo(Transform& t, float uniform, float duration);
// A plain value: `onValue` receives each eased value (also the last one).
Tween Float(float from, float to, float duration, FloatCallback onValue);
// Calls `cb` after `delay` seconds; real time by default (every delayed call of the
// game ignores the time scale).
Tween DelayedCall(float delay, Callback cb, bool ignoreTimeScale = true);
Sequence NewSequence();
// Kills every tween, sequence and delayed call without completing them.
void KillAll();
// Preallocates the pools; going past them grows with a warning.
void SetCapacity(int tweens, int sequences);
}  // namespace tw

}  // namespace engine
