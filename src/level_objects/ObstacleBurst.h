// The burst that throws the pieces of a broken obstacle apart.
#pragma once

#include "platform/physics/Physics.h"

// Makes `body` dynamic and pushes it away from `centre` (radius 5, no lift) with a
// continuous force of explosionForce x 100. A null body does nothing.
void BurstBody(engine::Rigidbody* body, float explosionForce, engine::Vector3 centre);
