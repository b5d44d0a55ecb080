// The effects the game names: "stun" (stars circling a dazed head), "explosion" (the
// bomb's burst), "sparkle" and hand effects (glitter), "confetti", "hearts"; any other
// name sparkles in the effect's colour.
#include "render/ParticleFx.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Particles.h"

namespace render {
namespace {

using glm::vec3;
using glm::vec4;

constexpr float kTau = 6.28318530718f;

// A repeatable pseudo-random number in [0, 1): the integer is scrambled with wrapping unsigned
// arithmetic, then its low 24 bits are divided by 2^24. The same particle index and salt give the
// same value in every frame, so particles need no stored state. Different salts give one particle
// separate values.
float Hash(int i, int salt) {
  unsigned h = static_cast<unsigned>(i) * 747796405u + static_cast<unsigned>(salt) * 2891336453u;
  h = ((h >> ((h >> 28) + 4)) ^ h) * 277803737u;
  h = (h >> 22) ^ h;
  return static_cast<float>(h & 0xffffff) / 16777216.0f;
}

// Picks an even spread over the unit sphere from a uniform height and a uniform angle. It uses up
// two salts, `salt` and `salt + 1`. A hash of 0.75 gives height 0.5 and ring radius 0.866.
vec3 HashDirection(int i, int salt) {
  float z = Hash(i, salt) * 2 - 1, a = Hash(i, salt + 1) * kTau, r = std::sqrt(1 - z * z);
  return {r * std::cos(a), z, r * std::sin(a)};
}

float SmoothStep(float t) {
  t = std::min(1.0f, std::max(0.0f, t));
  return t * t * (3 - 2 * t);
}

bool IsWhite(vec3 c) { return c.r > 0.99f && c.g > 0.99f && c.b > 0.99f; }
bool Has(const std::string& s, const char* w) { return s.find(w) != std::string::npos; }

// Five stars sit 72 degrees apart and circle at 4 radians per second, about 1.6 seconds a turn.
// The motion is periodic, so the time needs no wrapping.
void Stun(vec3 o, float s, float t, DrawLists& out) {
  for (int i = 0; i < 5; ++i) {
    float a = t * 4.0f + i * kTau / 5;
    vec3 p = o + vec3(std::cos(a) * 0.38f, 0.06f * std::sin(a * 2 + i), std::sin(a) * 0.38f) * s;
    out.AddBillboard(p, 0.15f * s, vec4(1.0f, 0.9f, 0.25f, 1), Sprite::Star, t * 3 + i);
  }
}

// Layers a flash, fire, smoke and sparks, all computed from `t`. A duration of zero or less counts
// as one second, which also keeps the division valid; past the end nothing is drawn.
void Explosion(vec3 o, float s, float t, float duration, DrawLists& out) {
  float life = duration > 0 ? duration : 1.0f;
  float k = t / life;
  if (k > 1) return;
  // The flash: a quick white-yellow bloom.
  if (t < 0.25f) {
    // The flash is timed in seconds, not as a share of the duration: it grows from 0.9 to 3.9
    // while fading to nothing.
    float f = t / 0.25f;
    out.AddBillboard(o, (0.9f + 3.0f * f) * s, vec4(1.0f, 0.95f, 0.7f, 1 - f), Sprite::Soft);
  }
  for (int i = 0; i < 26; ++i) {
    vec3 d = HashDirection(i, 11);
    // Folds the directions upwards, with y between 0.2 and 1, so no fire starts out towards the
    // ground.
    d.y = std::fabs(d.y) * 0.8f + 0.2f;
    float speed = 2.5f + 3.5f * Hash(i, 3);
    // Distance covered at a speed that decays exponentially, levelling off at speed / 3.5. At
    // speed 3.5 a puff covers about half of its 1 unit in the first 0.2 seconds.
    float travel = speed * (1 - std::exp(-3.5f * t)) / 3.5f;
    vec3 p = o + (d * travel + vec3(0, -0.6f * t * t, 0)) * s;
    // Yellow turns orange over the first 30% of the life, then grey. Both halves meet at the same
    // orange, so the colour does not jump.
    vec3 c = k < 0.3f ? glm::mix(vec3(1, 0.95f, 0.4f), vec3(1, 0.5f, 0.1f), k / 0.3f)
                      : glm::mix(vec3(1, 0.5f, 0.1f), vec3(0.35f, 0.3f, 0.3f), (k - 0.3f) / 0.7f);
    out.AddBillboard(p, (0.6f - 0.35f * k) * s, vec4(c, 1 - k), Sprite::Soft);
  }
  for (int i = 0; i < 10; ++i) {
    vec3 d = HashDirection(i, 29);
    float travel = 0.8f * (1 - std::exp(-2.0f * t));
    vec3 p = o + (d * travel + vec3(0, 0.9f * t, 0)) * s;
    out.AddBillboard(p, (0.5f + 0.7f * k) * s, vec4(0.45f, 0.45f, 0.5f, 0.6f * (1 - k)),
                     Sprite::Soft);
  }
  // Sparks keep their outward speed instead of slowing like the fire, so they outrun it while
  // falling.
  for (int i = 0; i < 14; ++i) {
    vec3 d = HashDirection(i, 47);
    vec3 p = o + d * (6.0f * t) * s + vec3(0, -2.0f * t * t, 0) * s;
    out.AddBillboard(p, 0.12f * s, vec4(1, 0.85f, 0.4f, 1 - k), Sprite::Spark, Hash(i, 5) * kTau);
  }
}

void Sparkle(vec3 o, float s, float t, vec3 colour, DrawLists& out) {
  for (int i = 0; i < 14; ++i) {
    float phase = Hash(i, 7);
    // Each glitter point climbs and restarts about every 1.4 seconds, offset by its own phase so
    // they do not restart together.
    float rise = std::fmod(phase + t * 0.7f, 1.0f);
    float a = Hash(i, 8) * kTau + t * 1.5f;
    float r = 0.15f + 0.3f * Hash(i, 9);
    vec3 p = o + vec3(std::cos(a) * r, rise * 0.6f - 0.15f, std::sin(a) * r) * s;
    // The absolute sine peaks three times a second; it drives both the size and the shift towards
    // white.
    float twinkle = std::fabs(std::sin((t * 3 + phase) * kTau * 0.5f));
    vec3 c = glm::mix(colour, vec3(1), 0.35f * twinkle);
    out.AddBillboard(p, (0.05f + 0.1f * twinkle) * s, vec4(c, 1 - rise * 0.8f),
                     i % 2 ? Sprite::Star : Sprite::Soft, t * 2 + phase * kTau);
  }
}

// Two pops of paper pieces from a cannon on the finish arch: thrown up and forward
// (+z, down the road) over the places beyond it. Drag soon takes their speed, and
// they flutter down slowly, swaying and flipping (the size wobble), fading over the
// last part of the emission.
void Confetti(vec3 o, float s, float t, float duration, DrawLists& out) {
  static const vec3 colours[] = {vec3(1, 0.25f, 0.3f), vec3(0.25f, 0.8f, 0.4f), vec3(0.3f, 0.5f, 1),
                                 vec3(1, 0.85f, 0.25f), vec3(0.85f, 0.4f, 1), vec3(1, 0.55f, 0.15f)};
  const float life = duration > 0 ? duration : 3.0f;
  constexpr float kDrag = 2.2f;       // 1 / seconds
  constexpr float kFall = 0.6f;       // units a second (times the scale) once drag has won
  constexpr float kSecondPop = 0.3f;  // seconds
  const float fade = 1 - SmoothStep((t - (life - 0.8f)) / 0.8f);
  if (fade <= 0) return;
  for (int i = 0; i < 64; ++i) {
    const float age = t - (i % 2 ? kSecondPop : 0.0f);
    if (age < 0) continue;
    vec3 d = HashDirection(i, 13);
    // Mostly forward, fanned across the road, a little up.
    d = vec3(d.x * 1.1f, std::fabs(d.y) * 0.6f + 0.3f, 2.8f + 1.6f * Hash(i, 16));
    const float speed = 2.2f + 1.2f * Hash(i, 14);
    const float slowed = (1 - std::exp(-kDrag * age)) / kDrag;
    const float phase = Hash(i, 15) * kTau;
    vec3 p = d * (speed * slowed);
    p.y -= kFall * (age - slowed);
    p.x += 0.25f * std::sin(3.0f * age + phase);
    p.z += 0.2f * std::cos(2.5f * age + phase);
    const float flip = 0.55f + 0.45f * std::fabs(std::cos(5.0f * age + phase));
    out.AddBillboard(o + p * s, 0.11f * s * flip, vec4(colours[i % 6], fade), Sprite::Spark,
                     age * 4 + phase);
  }
}

void Hearts(vec3 o, float s, float t, DrawLists& out) {
  for (int i = 0; i < 8; ++i) {
    // A two-second climb; alpha reaches zero at the top, which hides the jump back to the bottom.
    float rise = std::fmod(Hash(i, 17) + t * 0.5f, 1.0f);
    vec3 p = o + vec3(Hash(i, 18) - 0.5f, rise * 1.2f, Hash(i, 19) - 0.5f) * s;
    out.AddBillboard(p, 0.14f * s, vec4(1, 0.35f, 0.55f, 1 - rise), Sprite::Soft);
  }
}

}  // namespace

void EmitEffect(const engine::ParticleEffect& fx, vec3 origin, float scale, DrawLists& out) {
  float t = fx.elapsed();
  const std::string& e = fx.effect;
  vec3 colour = fx.color;
  if (Has(e, "stun")) Stun(origin, scale, t, out);
  else if (Has(e, "explo") || Has(e, "burst") || Has(e, "bomb"))
    Explosion(origin, scale, fx.loop && fx.duration > 0 ? std::fmod(t, fx.duration) : t,
              fx.duration, out);
  else if (Has(e, "confetti"))
    Confetti(origin, scale, fx.loop && fx.duration > 0 ? std::fmod(t, fx.duration) : t, fx.duration, out);
  else if (Has(e, "heart")) Hearts(origin, scale, t, out);
  else Sparkle(origin, scale, t, IsWhite(colour) ? vec3(1.0f, 0.85f, 0.35f) : colour, out);
}

void EmitSnow(vec3 eye, vec3 forward, float time, DrawLists& out) {
  // Flakes live in a box ahead of the camera and wrap around it as it moves.
  const vec3 box(14, 10, 24);
  // The box is aligned to the world axes and does not turn with the view; only its centre moves
  // along `forward`. Looking along z, it reaches from 2 units behind the eye to 22 ahead.
  vec3 centre = eye + forward * 10.0f;
  for (int i = 0; i < 70; ++i) {
    vec3 seed(Hash(i, 1), Hash(i, 2), Hash(i, 3));
    vec3 p = seed * box + vec3(0.4f * std::sin(time * 0.7f + i), -time * (0.6f + 0.5f * seed.x), 0);
    vec3 rel = p - (centre - box * 0.5f);
    // Using floor rather than fmod keeps negative offsets inside the box: y = -3 in a height of 10
    // becomes 7. A flake leaving one side therefore returns at the opposite one.
    rel = rel - box * glm::floor(rel / box);
    out.AddBillboard(centre - box * 0.5f + rel, 0.05f + 0.04f * seed.z, vec4(1, 1, 1, 0.85f),
                     Sprite::Soft);
  }
}

}  // namespace render
