// Santa's answer to a swipe up or down that the crowd refuses: a short hop or dip of
// his drawn model. Only the model's visual offset moves, so his seat, colliders and
// every contact stay as they were.
#include "characters/Santa.h"
#include "flow/Utils.h"
#include "platform/core/Model.h"

namespace {
constexpr float kBounceHeight = 0.22f;  // world units of the hop (a dip goes half as deep)
constexpr float kBounceOut = 0.08f;     // seconds out
constexpr float kBounceBack = 0.14f;    // seconds back
}  // namespace

void Santa::BounceOnRefusedFloorChange(bool up) {
  engine::Model* model = gameObject().GetComponent<engine::Model>();
  if (!model || _dead) return;
  const float to = up ? kBounceHeight : -0.5f * kBounceHeight;
  _refusedBounce = Utils::Utils::PrepareSequence(_refusedBounce);
  _refusedBounce
      .Append(engine::tw::Float(model->offset.y, to, kBounceOut, [model](float y) { model->offset.y = y; }))
      .Append(engine::tw::Float(to, 0.0f, kBounceBack, [model](float y) { model->offset.y = y; }))
      .SetLink(&gameObject());
}
