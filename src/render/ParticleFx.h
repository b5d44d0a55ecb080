// Particle effects as billboards: each effect is a pure function of its playing time,
// so a paused game (time scale 0) holds its particles still.
#pragma once

#include <glm/vec3.hpp>

#include "render/DrawLists.h"

namespace engine {
class ParticleEffect;
}

namespace render {

// Adds the particles of a playing effect at `origin` (world), sized by `scale`.
void EmitEffect(const engine::ParticleEffect& fx, glm::vec3 origin, float scale, DrawLists& out);

// Snowflakes drifting around the camera, `time` in seconds.
void EmitSnow(glm::vec3 eye, glm::vec3 forward, float time, DrawLists& out);

}  // namespace render
