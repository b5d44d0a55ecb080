// The public easing entry point; the curves are in EaseCurves.h.
#include "platform/tween/EaseCurves.h"

namespace engine {

float Evaluate(Ease ease, float t) { return detail::EaseValue(ease, t); }

}  // namespace engine
