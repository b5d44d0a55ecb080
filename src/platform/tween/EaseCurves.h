// Easing curves, inline for the frame loop: progress in [0, 1] to eased progress,
// 0 at 0 and 1 at 1 for every curve. engine::Evaluate is the public face.
#pragma once

#include <cmath>

#include "platform/tween/Tween.h"

namespace engine::detail {

namespace ease_detail {
constexpr float kPi = 3.14159265358979f;
// Overshoot of the back curves (about 10 % past the end).
constexpr float kBack = 1.70158f;
// Each half of InOutBack is drawn at half height, so it needs a larger constant, about 2.59, to
// still overshoot by about 10 % of the whole.
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas of equal curvature. The first rises from 0 to 1 at t = 1 / 2.75; the others dip
// to 0.75, 0.9375 and 0.984375 and return to 1. For t = 0.5 the second applies: t becomes
// -0.04545, giving 0.015625 + 0.75 = 0.765625.
inline float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
  if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}
}  // namespace ease_detail

// Eased progress for t already in [0, 1].
[[gnu::always_inline]] inline float EaseCurve(Ease ease, float t) {
  using namespace ease_detail;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPi * 0.5f);
    case Ease::OutSine: return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1);
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    // The second half is the first turned about (0.5, 0.5), as in the other InOut power curves:
    // 0.25 gives 0.125 and 0.75 gives 0.875.
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: { float u = 1 - t; return 1 - u * u * u; }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4 * t * t * t;
      float u = 1 - t;
      return 1 - 4 * u * u * u;
    }
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: { float u = 1 - t; return 1 - u * u * u * u; }
    case Ease::InOutQuart: {
      if (t < 0.5f) return 8 * t * t * t * t;
      float u = 1 - t;
      return 1 - 8 * u * u * u * u;
    }
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: { float u = 1 - t; return 1 - u * u * u * u * u; }
    case Ease::InOutQuint: {
      if (t < 0.5f) return 16 * t * t * t * t * t;
      float u = 1 - t;
      return 1 - 16 * u * u * u * u * u;
    }
    // The power alone would give 2^-10, about 0.001, at t = 0; the test makes the start exactly 0.
    // OutExpo does the same for its end.
    case Ease::InExpo: return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
    case Ease::OutExpo: return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      return t < 0.5f ? 0.5f * std::pow(2.0f, 20 * t - 10) : 1 - 0.5f * std::pow(2.0f, -20 * t + 10);
    // Relies on t being within [0, 1]: beyond 1 the root's argument turns negative and the result
    // is NaN.
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: { float u = t - 1; return std::sqrt(1 - u * u); }
    case Ease::InOutCirc:
      if (t < 0.5f) return 0.5f * (1 - std::sqrt(1 - 4 * t * t));
      return 0.5f * (std::sqrt(1 - (2 * t - 2) * (2 * t - 2)) + 1);
    // Runs below 0 until t = kBack / (kBack + 1), about 0.63; at t = 0.5 it is about -0.088.
    // Callers must accept values outside [0, 1] from the back and elastic curves.
    case Ease::InBack: return t * t * ((kBack + 1) * t - kBack);
    case Ease::OutBack: { float u = t - 1; return u * u * ((kBack + 1) * u + kBack) + 1; }
    case Ease::InOutBack: {
      float u = 2 * t;
      if (u < 1) return 0.5f * (u * u * ((kBackInOut + 1) * u - kBackInOut));
      u -= 2;
      return 0.5f * (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2);
    }
    // A sine with a period of 0.3 in t under an exponential envelope. The envelope never reaches
    // 0, so the ends are returned directly.
    case Ease::InElastic:
      if (t <= 0 || t >= 1) return t;
      return -std::pow(2.0f, 10 * t - 10) * std::sin((10 * t - 10.75f) * (2 * kPi / 3));
    case Ease::OutElastic:
      if (t <= 0 || t >= 1) return t;
      return std::pow(2.0f, -10 * t) * std::sin((10 * t - 0.75f) * (2 * kPi / 3)) + 1;
    case Ease::InOutElastic: {
      if (t <= 0 || t >= 1) return t;
      // Shared by both halves. At t = 0.5 the angle is -pi / 2 and s is -1, so both formulas give
      // 0.5 and the curve has no jump.
      float s = std::sin((20 * t - 11.125f) * (2 * kPi / 4.5f));
      if (t < 0.5f) return -0.5f * std::pow(2.0f, 20 * t - 10) * s;
      return 0.5f * std::pow(2.0f, -20 * t + 10) * s + 1;
    }
    // OutBounce run backwards and upside down, so the small bounces come first.
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
      // Each half squeezes a whole bounce curve into half the time and height: t = 0.25 gives 0.5
      // * (1 - 0.765625), about 0.117.
      return t < 0.5f ? 0.5f * (1 - OutBounce(1 - 2 * t)) : 0.5f * (1 + OutBounce(2 * t - 1));
  }
  // Reached only by an Ease value without a case above, which then moves linearly.
  return t;
}

// Eased progress; t is clamped to [0, 1] first.
inline float EaseValue(Ease ease, float t) { return EaseCurve(ease, t < 0 ? 0 : (t > 1 ? 1 : t)); }

}  // namespace engine::detail
