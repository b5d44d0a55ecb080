// The frame step: each loose tween's delay, start values, loops and completion, then
// the sequences (SequenceStep.cpp).
#include <cmath>

#include "platform/tween/TweenEngine.h"

namespace engine {

using detail::kTimeEps;
using detail::TweenSlot;

namespace {
// Items ahead of the one being stepped whose slots are fetched early.
constexpr size_t kPrefetch = 8;
}  // namespace

bool TweenEngine::BeginTween(TweenSlot& t, double& dt) {
  if (!t.started) {
    t.started = true;
    t.delayLeft = t.delay;
  }
  if (t.delayLeft > 0) {
    t.delayLeft -= dt;
    if (t.delayLeft > kTimeEps) return false;
    dt = t.delayLeft < 0 ? -t.delayLeft : 0;
    t.delayLeft = 0;
  }
  // Start values (and a speed-based duration) come from the moment it starts moving.
  t.FixDuration();
  detail::Capture(t);
  t.running = true;
  return true;
}

// Inline into the frame loop below: this is the per-tween cost of a frame.
[[gnu::always_inline]] inline void TweenEngine::StepTween(TweenSlot& t, double dt) {
  // Every kill bumps the generation, so comparing it tells whether a callback killed t.
  const uint32_t gen = t.gen;
  if (!t.running && !BeginTween(t, dt)) return;
  const double e = (t.elapsed += dt);
  bool done = false;
  float p;
  if (t.loops == 1) {
    done = e >= t.duration - kTimeEps;
    p = done ? 1.0f : static_cast<float>(e * t.invDuration);
  } else if (t.loops < 0 && t.invDuration > 0) {
    const double dur = t.duration;
    const double window = t.yoyo ? 2 * dur : dur;
    if (e >= window) t.elapsed = std::fmod(e, window);
    p = static_cast<float>(t.elapsed * t.invDuration);
    if (p > 1) p = 2 - p;
  } else {
    // An endless tween of no length would never leave this frame: it plays once.
    const int loops = t.loops < 1 ? 1 : t.loops;
    done = e >= t.duration * loops - kTimeEps;
    p = detail::LoopProgress(t, e);
  }
  detail::ApplyStep(t, p);
  if (t.gen != gen) return;
  if (t.hasOnUpdate) {
    t.onUpdate();
    if (t.gen != gen) return;
  }
  if (done) CompleteTween(t.index);
}

void TweenEngine::Update(float scaledDt, float unscaledDt) {
  ++updating_;
  // Indexed by ignoreTimeScale.
  const double dts[2] = {scaledDt, unscaledDt};
  // Items made by callbacks during this loop are appended past `n` and first run on
  // the next update, like any tween made during the frame.
  size_t n = activeTweens_.size();
  for (size_t i = 0; i < n; ++i) {
    // Fetch the two lines a step reads a few items ahead.
    if (i + kPrefetch < n) {
      if (const char* ahead = reinterpret_cast<const char*>(activeTweens_[i + kPrefetch])) {
        __builtin_prefetch(ahead);
        __builtin_prefetch(ahead + 64);
      }
    }
    TweenSlot* t = activeTweens_[i];
    if (!t || t->complete) continue;
    StepTween(*t, dts[t->ignoreTimeScale]);
  }
  StepSequences(dts);
  --updating_;
  if (updating_ == 0) Tidy();
}

void TweenEngine::CompleteTween(uint32_t s) {
  TweenSlot& t = T(s);
  const uint32_t gen = t.gen;
  t.complete = true;
  if (t.onComplete) {
    t.onComplete();
    if (!TweenAlive(s, gen)) return;
  }
  if (t.autoKill) KillTweenSlot(s);
}

}  // namespace engine
