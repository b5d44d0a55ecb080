// The tween engine behind engine::tw: pooled tweens and sequences stepped once a frame.
// Slots live in fixed chunks so growing never moves a live tween, and a kill during a
// callback only marks the slot; it is recycled after the frame's update loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "platform/core/Math.h"
#include "platform/tween/EaseCurves.h"
#include "platform/tween/Tween.h"

namespace engine {

class Engine;
class Component;

namespace detail {

enum class TweenKind : uint8_t {
  Float, Move, MoveLocal, MoveAxis, MoveLocalAxis, Jump, JumpLocal,
  Rotate, RotateLocal, LookAt, Scale, Delay, Callback,
};

constexpr uint32_t kNoSlot = 0xFFFFFFFFu;

// Laid out for the frame loop: a float tween's step reads the first two cache lines
// only (its value callback, then the timing header); the rest is read on events.
struct alignas(64) TweenSlot {
  // --- line 1 ---
  FloatCallback onValue;
  // --- line 2 ---
  uint32_t gen = 1;
  bool alive = false;
  bool running = false;   // past its delay with start values taken (loose tweens)
  bool complete = false;  // finished, kept because auto-kill is off
  bool ignoreTimeScale = false;
  bool yoyo = false;
  TweenKind kind = TweenKind::Float;
  Ease ease = Ease::OutQuad;
  bool hasOnUpdate = false;
  int32_t loops = 1;    // -1 endless
  float duration = 0;   // one loop, seconds (a speed until a speed-based tween starts)
  double elapsed = 0;   // inside the current loop window
  double invDuration = 0;  // 1 / duration once it is fixed, 0 for no length
  Vector3 from{0, 0, 0};   // captured start (Float: given start in x)
  Vector3 to{0, 0, 0};     // end value, Euler target, look point or added Euler
  // --- read on events ---
  bool started = false;   // first update seen (its delay counts from then)
  bool captured = false;  // start values taken
  bool autoKill = true;
  bool speedBased = false;
  RotateMode mode = RotateMode::Fast;
  uint8_t axis = 0;     // MoveAxis / MoveLocalAxis: 0 x, 1 y, 2 z
  bool yOnly = false;   // LookAt
  bool seqDone = false; // inside a sequence: finished in the current pass
  uint8_t plain = 0;    // inside a sequence: see PlainChildKind
  bool yawOnly = false; // FastBeyond360 turn: pitch and roll are +-0 at the start and +0 at the end
  float delay = 0;
  float power = 0;      // Jump height
  int32_t count = 1;    // Jump hops
  double delayLeft = 0;
  double seqLocal = -1; // inside a sequence: last local time applied this pass
  double seqSpan = 0;   // inside a sequence: delay + duration * loops, fixed when placed
  // Placed in a sequence, the frame loop's two thresholds: seqSpan - kTimeEps, and
  // duration - kTimeEps (where one loop ends).
  double seqEnd = 0, loopEnd = 0;
  uint32_t owner = kNoSlot;      // owning sequence slot
  uint32_t activePos = kNoSlot;  // index in the active list
  uint32_t index = 0;            // this slot's number
  Transform* target = nullptr;
  GameObject* targetGo = nullptr;
  GameObject* link = nullptr;
  Quaternion qFrom{1, 0, 0, 0};
  Quaternion qTo{1, 0, 0, 0};
  Callback onUpdate;
  Callback onComplete;

  // Fixes the duration (a speed-based one from its distance now) and its inverse.
  void FixDuration();
};

struct SeqEntry {
  double at = 0;  // start on the sequence's timeline, seconds
  TweenSlot* tween = nullptr;
  uint32_t gen = 0;
  // Every kill bumps the slot's generation, so a matching one means still alive.
  bool Live() const { return tween->gen == gen; }
};

struct SequenceSlot {
  uint32_t gen = 1;
  bool alive = false;
  bool single = false;    // one entry, and it is a tween (not a callback)
  bool lean = false;      // started, past its delay, not complete, linear, of some length
  bool started = false;
  bool complete = false;
  bool ignoreTimeScale = false;
  bool autoKill = true;
  bool yoyo = false;
  bool backward = false;  // current pass of a yoyo plays back
  Ease ease = Ease::Linear;
  int32_t loops = 1;
  int32_t passes = 0;
  double duration = 0;  // one loop
  double anchor = 0;    // where Join places
  double delay = 0;
  double delayLeft = 0;
  double pos = 0;       // inside the current pass
  uint32_t activePos = kNoSlot;
  uint32_t index = 0;
  GameObject* link = nullptr;
  std::vector<SeqEntry> entries;  // sorted by `at`, insertion order among equals
  Callback onUpdate;
  Callback onComplete;
};

}  // namespace detail

class TweenEngine {
 public:
  explicit TweenEngine(Engine& engine);
  ~TweenEngine();
  TweenEngine(const TweenEngine&) = delete;
  TweenEngine& operator=(const TweenEngine&) = delete;

  // Frame step 4: game-time items by the scaled delta, real-time ones by the unscaled.
  void Update(float scaledDt, float unscaledDt);
  // Kills, without completing, whatever targets or is linked to an object marked
  // destroyed. Called just before those objects are freed.
  void OnObjectsDestroyed();
  void KillAll();
  // Grows the pools to at least these sizes (never shrinks).
  void SetCapacity(int tweens, int sequences);
  // Gives the `count` slots handed out first the room a sequence's entries need (a slot
  // otherwise makes it at its first use, which in a level is the moment more sequences
  // run at once than ever before).
  void PrepareSequences(int count);
  int ActiveTweens() const { return liveTweens_; }
  int ActiveSequences() const { return liveSequences_; }
  int TweenCapacity() const { return static_cast<int>(tweenChunks_.size() * kChunk); }
  int SequenceCapacity() const { return static_cast<int>(seqChunks_.size() * kChunk); }

  // --- used by the handles and engine::tw ---
  Tween Create(detail::TweenKind kind, Transform* target, float duration);
  Sequence CreateSequence();
  detail::TweenSlot* Get(Tween h);
  detail::SequenceSlot* Get(Sequence h);
  void Kill(Tween h);
  void Kill(Sequence h);
  enum class Place { Append, Join, Insert };
  void Add(Sequence s, Tween t, Place where, double at = 0);
  void AddCallback(Sequence s, Callback cb, Place where, double at = 0);
  void AddInterval(Sequence s, double seconds, bool prepend);

  // --- delayed invocation of a component's named operation (game time) ---
  using Method = std::function<void(Component&)>;
  void Invoke(Component& c, const Method* method, float seconds);
  void CancelInvoke(const Component& c, const Method* method);
  bool IsInvoking(const Component& c, const Method* method) const;

 private:
  static constexpr uint32_t kChunkBits = 8;
  static constexpr uint32_t kChunk = 1u << kChunkBits;

  // Room for one slot, made into one when the slot is first handed out: the pools are
  // preallocated, but a slot costs no time (or memory touched) until a level uses it.
  template <class Slot>
  struct alignas(Slot) SlotRoom {
    std::byte bytes[sizeof(Slot)];
  };
  template <class Slot>
  using Chunks = std::vector<std::unique_ptr<SlotRoom<Slot>[]>>;
  template <class Slot>
  static Slot& At(const Chunks<Slot>& chunks, uint32_t s) {
    return *std::launder(reinterpret_cast<Slot*>(chunks[s >> kChunkBits][s & (kChunk - 1)].bytes));
  }
  // Makes slot s if it is the first not made yet: a fresh pool hands out 0, 1, 2, ...
  // and every slot handed back was made, so s is never beyond `made`.
  template <class Slot>
  static void MakeUpTo(const Chunks<Slot>& chunks, uint32_t s, uint32_t& made) {
    for (; made <= s; ++made) (new (chunks[made >> kChunkBits][made & (kChunk - 1)].bytes) Slot())->index = made;
  }

  detail::TweenSlot& T(uint32_t s) { return At(tweenChunks_, s); }
  const detail::TweenSlot& T(uint32_t s) const { return At(tweenChunks_, s); }
  detail::SequenceSlot& S(uint32_t s) { return At(seqChunks_, s); }
  const detail::SequenceSlot& S(uint32_t s) const { return At(seqChunks_, s); }
  bool TweenAlive(uint32_t s, uint32_t gen) const { return T(s).gen == gen && T(s).alive; }
  bool SeqAlive(uint32_t s, uint32_t gen) const { return S(s).gen == gen && S(s).alive; }

  void GrowTweens(size_t slots);
  void GrowSequences(size_t slots);
  uint32_t AllocTween();
  uint32_t AllocSequence();
  void KillTweenSlot(uint32_t s);
  void KillSequenceSlot(uint32_t s);
  void ReleaseTween(uint32_t s);
  void ReleaseSequence(uint32_t s);
  // Active lists hold slot addresses (stable: slots never move), null for a hole.
  template <class Slot>
  void PushActive(std::vector<Slot*>& list, Slot& slot, uint32_t& holes);
  template <class Slot>
  void Compact(std::vector<Slot*>& list, uint32_t& holes);
  template <class Slot>
  void Tomb(std::vector<Slot*>& list, Slot& slot, uint32_t& holes);
  // After the update loop: squeeze the holes out and recycle what was killed.
  void Tidy();
  void FlushPending();

  // Loose tweens (TweenStep.cpp).
  void StepTween(detail::TweenSlot& t, double dt);
  bool BeginTween(detail::TweenSlot& t, double& dt);  // false while still in its delay
  void CompleteTween(uint32_t s);
  // Sequences (SequenceStep.cpp).
  void StepSequences(const double dts[2]);
  bool StepInsidePass(detail::SequenceSlot& q, double dt);
  void StepSequence(uint32_t s, double dt);
  bool RenderSequence(uint32_t s, double pos);  // false when the sequence died
  // Each child at timeline time `te` (eased already); false when the sequence died.
  bool RenderEntries(detail::SequenceSlot& q, double te, bool back, uint32_t gen, size_t first = 0);
  // RenderEntries for a single plain child (see detail::IsPlainChild).
  bool RenderPlain(detail::SequenceSlot& q, double te, bool back, uint32_t gen);
  void BeginPass(detail::SequenceSlot& q, bool turnaround);
  void CompleteSequence(uint32_t s);
  // Child inside a sequence at local time `c` in [0, seqSpan]; false if the child died.
  bool ChildGoto(detail::TweenSlot& c, double local);

  Engine& engine_;
  Chunks<detail::TweenSlot> tweenChunks_;
  Chunks<detail::SequenceSlot> seqChunks_;
  uint32_t tweensMade_ = 0, sequencesMade_ = 0;  // slots below these are made
  std::vector<uint32_t> freeTweens_, freeSequences_;
  std::vector<detail::TweenSlot*> activeTweens_;  // creation order, null holes
  std::vector<detail::SequenceSlot*> activeSequences_;
  std::vector<uint32_t> pendingTweens_, pendingSequences_;  // killed while updating
  int liveTweens_ = 0;
  int liveSequences_ = 0;
  int updating_ = 0;
  uint32_t tweenHoles_ = 0, sequenceHoles_ = 0;  // null entries in the active lists

  struct InvokeRecord {
    const Component* component;
    const Method* method;
    Tween call;
  };
  std::vector<InvokeRecord> invokes_;
};

namespace detail {
// Time below which a step or a duration counts as zero, seconds.
constexpr double kTimeEps = 1e-6;
// Linear progress of a finite-loop tween `t` seconds after it began (past its delay).
inline float LoopProgress(const TweenSlot& s, double t) {
  const int loops = s.loops < 1 ? 1 : s.loops;
  if (s.invDuration == 0) return (s.yoyo && loops % 2 == 0) ? 0.0f : 1.0f;
  const double dur = s.duration;
  if (t >= dur * loops - kTimeEps) return (s.yoyo && loops % 2 == 0) ? 0.0f : 1.0f;
  if (loops == 1) return static_cast<float>(t * s.invDuration);
  int k = static_cast<int>(t * s.invDuration);
  if (k >= loops) k = loops - 1;
  float p = static_cast<float>((t - k * dur) * s.invDuration);
  if (p > 1) p = 1;
  return (s.yoyo && (k & 1)) ? 1.0f - p : p;
}
// A sequence child the frame loop may set without the general checks: it moves a
// transform (no value callback), has no delay, no loops and no update callback, and a
// length. 0 for any other child; else how it writes (kPlainApply: through Apply).
// Fixed when placed; the setters that change any of these refresh it.
constexpr uint8_t kPlainApply = 1, kPlainLocalAxis = 2, kPlainLocalEuler = 3;
inline uint8_t PlainChildKind(const TweenSlot& s) {
  if (s.kind == TweenKind::Float || s.kind == TweenKind::Delay || s.kind == TweenKind::Callback ||
      s.delay != 0 || s.loops != 1 || s.hasOnUpdate || s.invDuration == 0)
    return 0;
  if (s.kind == TweenKind::MoveLocalAxis) return kPlainLocalAxis;
  if (s.kind == TweenKind::RotateLocal && s.mode == RotateMode::FastBeyond360) return kPlainLocalEuler;
  return kPlainApply;
}
// Start values (Capture) and values at a progress (Apply) of each kind: TweenValues.cpp.
void Capture(TweenSlot& t);
// Distance the tween covers from the target's current state, for speed-based timing.
float SpeedDistance(const TweenSlot& t);
// Applies linear progress p in [0, 1]; calls onValue for Float tweens.
void Apply(TweenSlot& t, float p);
// Apply with the float case, the frame loop's common one, inline.
[[gnu::always_inline]] inline void ApplyStep(TweenSlot& t, float p) {
  if (t.kind == TweenKind::Float) {
    // p is in [0, 1] by construction here: no clamp. The default ease skips the table.
    float e = t.ease == Ease::OutQuad ? p * (2 - p) : EaseCurve(t.ease, p);
    if (t.onValue) t.onValue(t.from.x * (1 - e) + t.to.x * e);
  } else {
    Apply(t, p);
  }
}
}  // namespace detail

}  // namespace engine
