// The idle bob and turn that gifts and bombs play while they wait on a shelf.
#pragma once

#include "platform/tween/Tween.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// Replaces `previous` with an endless yoyo of the model's local y up by `range`.
engine::Sequence StartIdleBounce(engine::Sequence previous, engine::Transform& model, float range,
                                 float duration, engine::GameObject& owner);
// Replaces `previous` with an endless full turn about local y, one per `duration`.
engine::Sequence StartIdleRotation(engine::Sequence previous, engine::Transform& model, float duration,
                                   engine::GameObject& owner);
