// One frame of a sequence: the playhead moves, loops wrap, and each child is set to
// its own local time. Children are visited in start order (insertion order among
// equal starts), so callbacks at one time fire in the order they were added and a
// later child on the same property wins over an earlier one.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/tween/TweenApply.h"

namespace engine {

using detail::kTimeEps;
using detail::SeqEntry;
using detail::SequenceSlot;
using detail::TweenKind;
using detail::TweenSlot;

[[gnu::always_inline]] inline bool TweenEngine::ChildGoto(TweenSlot& c, double cl) {
  const uint32_t gen = c.gen;
  if (cl < c.delay - kTimeEps) {
    // Still in its own delay: untouched until it first starts; played back, its start.
    if (!c.captured) return true;
    detail::Apply(c, 0);
  } else {
    if (!c.captured) detail::Capture(c);
    detail::ApplyHot(c, detail::LoopProgress(c, cl - c.delay));
  }
  if (c.gen != gen) return false;
  if (c.hasOnUpdate) {
    c.onUpdate();
    if (c.gen != gen) return false;
  }
  return true;
}

[[gnu::always_inline]] inline bool TweenEngine::RenderEntries(SequenceSlot& q, double te, bool back,
                                                              uint32_t gen, size_t first) {
  // Slots never move; only q.entries may grow meanwhile. Index loop with a copied
  // entry: a callback may add to this very sequence.
  for (size_t i = first; i < q.entries.size(); ++i) {
    const SeqEntry e = q.entries[i];
    if (!e.Live()) continue;
    TweenSlot& c = *e.tween;
    double local = te - e.at;
    if (c.kind == TweenKind::Callback) {
      if (c.seqDone || (back ? local > kTimeEps : local < -kTimeEps)) continue;
      c.seqDone = true;
      if (c.onComplete) c.onComplete();
      if (q.gen != gen) return false;
      continue;
    }
    if (!back && (c.seqDone || local < -kTimeEps)) continue;
    double cl = std::clamp(local, 0.0, c.seqSpan);
    if (cl != c.seqLocal) {
      c.seqLocal = cl;
      if (!ChildGoto(c, cl)) {
        if (q.gen != gen) return false;
        continue;
      }
    }
    if (!back && cl >= c.seqSpan - kTimeEps) {
      c.seqDone = true;
      if (c.onComplete) c.onComplete();
      if (q.gen != gen) return false;
    }
  }
  return true;
}

namespace {
// Whether RenderPlain may stand for RenderEntries now: the lone child is alive, plain,
// has its start values, and is not done with this forward pass.
[[gnu::always_inline]] inline bool PlainNow(const SequenceSlot& q, bool back) {
  if (!q.single) return false;
  const SeqEntry& e = q.entries[0];
  const TweenSlot& c = *e.tween;
  return c.gen == e.gen && c.plain && c.captured && (back || !c.seqDone);
}
}  // namespace

// RenderEntries and ChildGoto for a single plain child: with no delay, no loops and no
// callback before its end, what is left is its progress and its one write.
[[gnu::always_inline]] inline bool TweenEngine::RenderPlain(SequenceSlot& q, double te, bool back,
                                                            uint32_t gen) {
  const SeqEntry& e = q.entries[0];
  TweenSlot& c = *e.tween;
  const double local = te - e.at;
  if (!back && local < -kTimeEps) return true;
  const double cl = std::clamp(local, 0.0, c.seqSpan);
  if (cl != c.seqLocal) {
    c.seqLocal = cl;
    // LoopProgress of one loop; cl - delay is cl itself, for cl >= 0 past a zero delay.
    // p is in [-0, 1] (or NaN): EaseValue's clamp leaves it as it is.
    const float p = cl >= c.loopEnd ? 1.0f : static_cast<float>(cl * c.invDuration);
    if (c.plain == detail::kPlainApply) {
      detail::Apply(c, p);
    } else {
      const float e = c.ease == Ease::OutQuad ? p * (2 - p) : detail::EaseCurve(c.ease, p);
      if (c.plain == detail::kPlainLocalAxis) {
        // One axis only: the others keep whatever moves them meanwhile.
        Vector3 v = c.target->localPosition();
        v[c.axis] = detail::Lerp1(c.from.x, c.to.x, e);
        c.target->SetLocalPosition(v);
      } else {
        // With e finite and not negative, Lerp3's pitch and roll of a yaw-only turn are
        // +0 whatever the signs of the start zeros, and its yaw is this Lerp1.
        Quaternion r;
        if (!(c.yawOnly && FloatBits(e) < 0x7F800000u &&
              FromYaw(detail::Lerp1(c.from.y, c.to.y, e), r)))
          r = FromEuler(detail::Lerp3(c.from, c.to, e));
        c.target->SetLocalRotation(r);
      }
    }
  }
  if (!back && cl >= c.seqEnd) {
    c.seqDone = true;
    if (c.onComplete) {
      c.onComplete();
      if (q.gen != gen) return false;
      // It may have added to this very sequence.
      return RenderEntries(q, te, back, gen, 1);
    }
  }
  return true;
}

// Whether StepInsidePass may take the next frame of q (if it stays inside the pass):
// refreshed after each general step; building the sequence or easing it clears it.
namespace {
bool LeanShape(const SequenceSlot& q) {
  return q.started && !(q.delayLeft > 0) && !q.complete && q.ease == Ease::Linear && q.duration > kTimeEps;
}
}  // namespace

// The common frame (every idle loop's): a linear timeline past its delay, staying
// inside the current pass. The same steps as StepSequence's, without its wrap loop or
// the timeline ease; false, having touched nothing, for any other frame.
[[gnu::always_inline]] inline bool TweenEngine::StepInsidePass(SequenceSlot& q, double dt) {
  if (!q.lean) return false;
  const double d = q.duration;
  const double pos = q.pos + dt;
  if (!(pos < d - kTimeEps)) return false;
  const uint32_t gen = q.gen;
  q.pos = pos;
  const bool back = q.backward;
  const double te = back ? d - pos : pos;
  if (!(PlainNow(q, back) ? RenderPlain(q, te, back, gen) : RenderEntries(q, te, back, gen))) return true;
  if (q.onUpdate) q.onUpdate();
  return true;
}

void TweenEngine::StepSequences(const double dts[2]) {
  // Items made by callbacks during this loop are appended past `n` and first run on
  // the next update.
  const size_t n = activeSequences_.size();
  for (size_t i = 0; i < n; ++i) {
    SequenceSlot* q = activeSequences_[i];
    if (!q) continue;
    const double dt = dts[q->ignoreTimeScale];
    if (StepInsidePass(*q, dt)) continue;
    if (q->complete) continue;
    StepSequence(q->index, dt);
    // A slot killed meanwhile comes back only through CreateSequence, which clears it.
    q->lean = LeanShape(*q);
  }
}

void TweenEngine::StepSequence(uint32_t s, double dt) {
  SequenceSlot& q = S(s);
  const uint32_t gen = q.gen;
  if (!q.started) {
    q.started = true;
    q.delayLeft = q.delay;
    BeginPass(q, false);
  }
  if (q.delayLeft > 0) {
    q.delayLeft -= dt;
    if (q.delayLeft > kTimeEps) return;
    dt = q.delayLeft < 0 ? -q.delayLeft : 0;
    q.delayLeft = 0;
  }
  if (q.duration <= kTimeEps) {
    // Nothing to wait for: its callbacks fire once and it completes, whatever its loops.
    if (!RenderSequence(s, 0)) return;
    CompleteSequence(s);
    return;
  }
  bool done = false;
  for (int wraps = 0;; ++wraps) {
    const double d = q.duration;  // re-read: a callback may have appended to it
    double pos = q.pos + dt;
    if (pos < d - kTimeEps) {
      q.pos = pos;
      if (!RenderSequence(s, pos)) return;
      break;
    }
    q.pos = d;
    if (!RenderSequence(s, d)) return;
    dt = pos > d ? pos - d : 0;
    ++q.passes;
    if (q.loops >= 0 && q.passes >= std::max(1, q.loops)) {
      done = true;
      break;
    }
    // A huge step over a short loop: skip whole passes instead of rendering each.
    if (wraps > 16 && dt > d) dt = std::fmod(dt, d);
    BeginPass(q, true);
  }
  if (q.onUpdate) {
    q.onUpdate();
    if (!SeqAlive(s, gen)) return;
  }
  if (done) CompleteSequence(s);
}

void TweenEngine::BeginPass(SequenceSlot& q, bool turnaround) {
  if (turnaround) q.backward = q.yoyo && !q.backward;
  q.pos = 0;
  // On a yoyo turn the edge was just rendered: callbacks standing on it fired already.
  double edge = q.backward ? q.duration : 0;
  for (const SeqEntry& e : q.entries) {
    if (!e.Live()) continue;
    TweenSlot& c = *e.tween;
    c.seqLocal = -1;
    c.seqDone = turnaround && q.yoyo && c.kind == TweenKind::Callback &&
                std::fabs(e.at - edge) <= kTimeEps;
  }
}

bool TweenEngine::RenderSequence(uint32_t s, double pos) {
  SequenceSlot& q = S(s);
  const uint32_t gen = q.gen;
  const bool back = q.backward;
  const double d = q.duration;
  double te = back ? d - pos : pos;
  if (q.ease != Ease::Linear && d > kTimeEps)
    te = d * detail::EaseValue(q.ease, static_cast<float>(te / d));
  return PlainNow(q, back) ? RenderPlain(q, te, back, gen) : RenderEntries(q, te, back, gen);
}

void TweenEngine::CompleteSequence(uint32_t s) {
  SequenceSlot& q = S(s);
  const uint32_t gen = q.gen;
  q.complete = true;
  if (q.onComplete) {
    q.onComplete();
    if (!SeqAlive(s, gen)) return;
  }
  if (q.autoKill) KillSequenceSlot(s);
}

}  // namespace engine
