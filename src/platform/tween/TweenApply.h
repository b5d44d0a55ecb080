// The values a tween writes at a progress, with the kinds the frame loop meets most
// (plain values, one-axis moves and Euler turns: the idle loops) inline. Only the tween
// sources include this.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/tween/TweenEngine.h"

namespace engine::detail {

// Exact at both ends: t = 0 gives a, t = 1 gives b.
inline Vector3 Lerp3(Vector3 a, Vector3 b, float t) { return a * (1 - t) + b * t; }
inline float Lerp1(float a, float b, float t) { return a * (1 - t) + b * t; }

// ApplyStep with the idle loops' kinds inline too; the very same arithmetic as Apply.
[[gnu::always_inline]] inline void ApplyHot(TweenSlot& t, float p) {
  const bool axis = t.kind == TweenKind::MoveLocalAxis;
  if (!axis && !(t.kind == TweenKind::RotateLocal && t.mode == RotateMode::FastBeyond360)) {
    ApplyStep(t, p);
    return;
  }
  const float c = p < 0 ? 0 : (p > 1 ? 1 : p);
  // EaseValue, with the default ease outside the table.
  const float e = t.ease == Ease::OutQuad ? c * (2 - c) : EaseCurve(t.ease, c);
  if (axis) {
    // One axis only: the others keep whatever moves them meanwhile.
    Vector3 v = t.target->localPosition();
    v[t.axis] = Lerp1(t.from.x, t.to.x, e);
    t.target->SetLocalPosition(v);
  } else {
    t.target->SetLocalRotation(FromEuler(Lerp3(t.from, t.to, e)));
  }
}

}  // namespace engine::detail
