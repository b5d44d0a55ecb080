// The idle loops of the items on a shelf.
#include "level_objects/IdleLoops.h"

#include "flow/Utils.h"
#include "platform/core/GameObject.h"

// Both builders pass the caller's old sequence through PrepareSequence, append one tween, loop it
// without end and link it to the owner. The caller keeps the returned handle, through which Gift
// and Bomb kill the loop later.
engine::Sequence StartIdleBounce(engine::Sequence previous, engine::Transform& model, float range,
                                 float duration, engine::GameObject& owner) {
  engine::Sequence s = Utils::Utils::PrepareSequence(previous);
  // The target is worked out once: from y 1 with range 0.2, the model swings between 1 and 1.2.
  s.Append(engine::tw::MoveLocalY(model, model.localPosition().y + range, duration))
      .SetLoops(-1, engine::LoopType::Yoyo)
      .SetLink(&owner);
  return s;
}

engine::Sequence StartIdleRotation(engine::Sequence previous, engine::Transform& model, float duration,
                                   engine::GameObject& owner) {
  engine::Sequence s = Utils::Utils::PrepareSequence(previous);
  s.Append(engine::tw::RotateLocal(model, engine::Vector3(0, 360, 0), duration, engine::RotateMode::FastBeyond360))
      .SetLoops(-1, engine::LoopType::Restart)
      .SetLink(&owner);
  return s;
}
