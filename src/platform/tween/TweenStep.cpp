// One frame of a loose tween: its delay, start values, loops and completion.
#include <cmath>

#include "platform/tween/TweenEngine.h"

namespace engine {

using detail::kTimeEps;
using detail::TweenSlot;

float detail::LoopProgress(const TweenSlot& s, double t) {
  double dur = s.duration;
  int loops = s.loops < 1 ? 1 : s.loops;
  if (dur <= kTimeEps) return (s.yoyo && loops % 2 == 0) ? 0.0f : 1.0f;
  int k;
  double in;
  if (t >= dur * loops - kTimeEps) {
    k = loops - 1;
    in = dur;
  } else {
    k = static_cast<int>(t / dur);
    in = t - k * dur;
  }
  float p = static_cast<float>(in / dur);
  return (s.yoyo && (k & 1)) ? 1.0f - p : p;
}

void TweenEngine::StepTween(uint32_t s, double dt) {
  TweenSlot& t = T(s);
  const uint32_t gen = t.gen;
  if (!t.started) {
    t.started = true;
    t.delayLeft = t.delay;
  }
  if (t.delayLeft > 0) {
    t.delayLeft -= dt;
    if (t.delayLeft > kTimeEps) return;
    dt = t.delayLeft < 0 ? -t.delayLeft : 0;
    t.delayLeft = 0;
  }
  if (!t.captured) {
    // Start values (and a speed-based duration) come from the moment it starts moving.
    if (t.speedBased) {
      float speed = t.duration;
      t.duration = speed > 0 ? detail::SpeedDistance(t) / speed : 0;
      t.speedBased = false;
    }
    detail::Capture(t);
  }
  t.elapsed += dt;
  const double dur = t.duration;
  bool done = false;
  float p;
  if (t.loops < 0 && dur > kTimeEps) {
    double window = t.yoyo ? 2 * dur : dur;
    if (t.elapsed >= window) t.elapsed = std::fmod(t.elapsed, window);
    p = static_cast<float>(t.elapsed / dur);
    if (p > 1) p = 2 - p;
  } else {
    // An endless tween of no length would never leave this frame: it plays once.
    int loops = t.loops < 1 ? 1 : t.loops;
    done = t.elapsed >= dur * loops - kTimeEps;
    p = detail::LoopProgress(t, t.elapsed);
  }
  detail::Apply(t, p);
  if (!TweenAlive(s, gen)) return;
  if (t.onUpdate) {
    t.onUpdate();
    if (!TweenAlive(s, gen)) return;
  }
  if (done) CompleteTween(s);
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
