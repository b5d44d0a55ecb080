// Particle effect timing; the renderer draws the billboards from effect and elapsed.
#include "platform/core/Particles.h"

#include "platform/core/Engine.h"

namespace engine {

void ParticleEffect::Awake() {
  if (playOnAwake) Play();
}

void ParticleEffect::Play() {
  // Playing again while playing keeps the running emission, as a shown effect would.
  if (playing_) return;
  playing_ = true;
  elapsed_ = 0;
}

void ParticleEffect::Stop() {
  playing_ = false;
}

void ParticleEffect::Update() {
  if (!playing_) return;
  elapsed_ += gameObject().engine().time.deltaTime;
  if (!loop && elapsed_ >= duration) playing_ = false;
}

}  // namespace engine
