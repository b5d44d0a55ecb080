// Pose tables of the two characters. Every pose is a function of the animator's
// normalised time only, so a switched-off animator (Santa's fall) freezes the pose.
#include "render/CharacterPose.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "platform/core/Animator.h"

namespace render {
namespace {

constexpr float kTau = 6.28318530718f;
// Model units the feet leave the ground when a child jumps for its gift.
constexpr float kCatchJumpHeight = 0.38f;

bool Has(const std::string& lower, const char* word) { return lower.find(word) != std::string::npos; }

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
float SmoothStep(float t) {
  t = Clamp01(t);
  return t * t * (3 - 2 * t);
}

// `strides` stride cycles per unit of `t`: left leg forward, then the right, the arms
// against the legs. The body bobs at each step and sways a little over the leg that
// carries it.
void RunCycle(CharacterPose& p, float t, float stride, float armSwing,
              int strides = kStridesPerClockCycle) {
  const float phase = kTau * static_cast<float>(strides) * t;
  const float s = std::sin(phase);
  p.legL = stride * s;
  p.legR = -stride * s;
  p.armL = -armSwing * s;
  p.armR = armSwing * s;
  p.lean = 10;
  // Two steps a stride, each lifting the body at mid-stride.
  p.bob = 0.07f * std::fabs(std::cos(phase));
  p.bodyRoll = 3 * s;
}

// Santa's arms reach sideways and a little forward as a hand layer's weight rises.
void Reach(CharacterPose& p, float left, float right) {
  left = Clamp01(left);
  right = Clamp01(right);
  p.armL = Lerp(p.armL, 35, left);
  p.spreadL = Lerp(p.spreadL, 80, left);
  p.armR = Lerp(p.armR, 35, right);
  p.spreadR = Lerp(p.spreadR, 80, right);
  p.bodyRoll += 12 * (right - left);
}

}  // namespace

PoseKind PoseKindFor(CharacterKind kind, std::string_view stateName) {
  std::string n(stateName);
  for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (Has(n, "sad")) return PoseKind::Sad;
  if (Has(n, "hold")) return PoseKind::Hold;
  if (Has(n, "take") || Has(n, "catch")) return PoseKind::Catch;
  if (Has(n, "throw")) return PoseKind::Throw;
  if (Has(n, "dead") || Has(n, "fall")) return PoseKind::Fall;
  if (Has(n, "stun")) return PoseKind::Stunned;
  if (Has(n, "hit")) return PoseKind::Hit;
  if (Has(n, "ground") || Has(n, "land")) return PoseKind::Land;
  if (Has(n, "jump") || Has(n, "start")) return PoseKind::Jump;
  if (Has(n, "ride") || Has(n, "sit")) return PoseKind::Ride;
  if (Has(n, "final") && Has(n, "idle")) return PoseKind::FinalIdle;
  if (Has(n, "final") && Has(n, "run")) return PoseKind::FinalRun;
  if (Has(n, "idle") || Has(n, "wait") || Has(n, "stand")) return PoseKind::Idle;
  // The children under Santa hold him up while they run.
  if (kind == CharacterKind::Child && Has(n, "run") && Has(n, "santa")) return PoseKind::RunCarrying;
  return PoseKind::Run;
}

CharacterPose PoseFor(CharacterKind kind, PoseKind pose, float t, float leftHand,
                      float rightHand) {
  CharacterPose p;
  const float once = Clamp01(t);           // one-shot states
  const float cyc = t - std::floor(t);      // looping states
  const float breath = std::sin(kTau * cyc);
  switch (pose) {
    case PoseKind::Idle:
      p.bob = 0.01f * breath;
      p.armL = p.armR = 4 * breath;
      if (kind == CharacterKind::Santa) {
        // Waiting on the road, he waves the crowd over.
        p.armR = 150;
        p.spreadR = 35 + 20 * std::sin(2 * kTau * cyc);
      }
      break;
    case PoseKind::Run:
      RunCycle(p, t, 50, 60);
      break;
    case PoseKind::RunCarrying:
      RunCycle(p, t, 42, 0);
      // Arms up under Santa, pumping a little with each step.
      p.armL = p.armR = 170 + 6 * std::sin(kTau * static_cast<float>(kStridesPerClockCycle) * t);
      p.spreadL = p.spreadR = 18;
      p.lean = 4;
      break;
    case PoseKind::FinalRun:
      // Timed by its own state, not a motion clock, and short: one stride a cycle.
      RunCycle(p, t, 55, 70, 1);
      p.lean = 16;
      break;
    case PoseKind::Jump: {
      float arc = std::sin(3.14159265f * once);
      p.legL = p.legR = -25 * arc;
      p.armL = p.armR = 40 + 110 * arc;
      p.spreadL = p.spreadR = 20 + 20 * arc;
      p.lean = -6 * arc;
      break;
    }
    case PoseKind::Hit: {
      // Knocked off the crowd: falls onto the back and lies dazed.
      float f = SmoothStep(once * 1.4f);
      p.bodyPitch = -80 * f;
      p.armL = p.armR = 60 * f;
      p.spreadL = p.spreadR = 8 + 55 * f;
      p.legL = 20 * f;
      p.legR = 35 * f;
      p.headTilt = -10 * f;
      p.sad = 1;
      break;
    }
    case PoseKind::FinalIdle:
      // Cheering: two hops a cycle, one arm up.
      p.bob = 0.08f * std::fabs(std::sin(kTau * cyc));
      p.armR = 160 + 15 * std::sin(2 * kTau * cyc);
      p.spreadR = 25;
      p.armL = kind == CharacterKind::Santa ? 20 : 120;
      p.spreadL = 30;
      break;
    case PoseKind::Catch: {
      // A jump for the gift: up and down in the first 80% of the state, arms reaching
      // over the head, knees drawn back while in the air.
      float f = SmoothStep(once * 1.5f);
      float air = std::sin(3.14159265f * Clamp01(once / 0.8f));
      p.armL = p.armR = 40 + 125 * f;
      p.spreadL = p.spreadR = 15 + 10 * air;
      p.headTilt = -15 * f;
      p.bob = kCatchJumpHeight * air;
      p.legL = p.legR = -28 * air;
      p.lean = -6 * air;
      break;
    }
    case PoseKind::Hold:
      p.armL = p.armR = 160;
      p.spreadL = p.spreadR = 12;
      p.bob = 0.05f * std::fabs(std::sin(kTau * cyc));
      p.headTilt = -12;
      break;
    case PoseKind::Sad:
      p.headTilt = 22;
      p.lean = 8;
      p.armL = p.armR = -4;
      p.spreadL = p.spreadR = 3;
      p.bob = -0.02f;
      p.sad = 1;
      break;
    case PoseKind::Ride:
      p.sit = 1;
      p.bob = 0.03f * std::fabs(std::sin(kTau * t));
      p.armL = p.armR = 25;
      p.spreadL = p.spreadR = 20;
      break;
    case PoseKind::Land: {
      // From the seat to a crouch on the ground and up.
      float f = SmoothStep(once);
      p.sit = 1 - f;
      p.legL = p.legR = 20 * std::sin(3.14159265f * once);
      p.armL = p.armR = 90 * (1 - f) + 10;
      p.spreadL = p.spreadR = 40;
      break;
    }
    case PoseKind::Throw: {
      // Wind back, swing the right arm over the head, follow through.
      float arm = once < 0.35f ? Lerp(0, -50, SmoothStep(once / 0.35f))
                               : Lerp(-50, 150, SmoothStep((once - 0.35f) / 0.35f));
      p.armR = arm;
      p.spreadR = 15;
      p.armL = 30;
      p.spreadL = 30;
      p.lean = once < 0.35f ? -8 : 10 * SmoothStep((once - 0.35f) / 0.4f);
      break;
    }
    case PoseKind::Stunned:
      p.sit = kind == CharacterKind::Santa ? 1 : 0;
      p.headRoll = 18 * std::sin(kTau * cyc * 2);
      p.bodyRoll = 8 * std::sin(kTau * cyc * 2 + 1);
      p.armL = p.armR = 5;
      p.spreadL = p.spreadR = 30;
      p.sad = 1;
      break;
    case PoseKind::Fall:
      // Arms and legs flung out while he drops; frozen when his animator stops.
      p.armL = p.armR = 160;
      p.spreadL = p.spreadR = 45;
      p.legL = 30;
      p.legR = -20;
      p.headTilt = -20;
      p.sad = 1;
      break;
  }
  if (kind == CharacterKind::Santa && pose != PoseKind::Fall) Reach(p, leftHand, rightHand);
  return p;
}

CharacterPose WithCheer(const CharacterPose& pose, float progress, float hop) {
  if (!(progress >= 0 && progress <= 1)) return pose;
  CharacterPose p = pose;
  // Arms fly up at once, stay up waving, and come down over the last quarter.
  const float up = SmoothStep(progress / 0.2f) * (1 - SmoothStep((progress - 0.75f) / 0.25f));
  const float wave = 12 * std::sin(2 * kTau * progress) * up;
  p.armL = Lerp(p.armL, 165, up) + wave;
  p.armR = Lerp(p.armR, 165, up) - wave;
  p.spreadL = Lerp(p.spreadL, 35, up);
  p.spreadR = Lerp(p.spreadR, 35, up);
  p.headTilt = Lerp(p.headTilt, -12, up);
  if (hop > 0) {
    // One hop in the middle of the cheer, knees drawn back while in the air.
    const float air = std::sin(3.14159265f * Clamp01((progress - 0.1f) / 0.6f));
    p.bob += hop * air;
    p.legL = Lerp(p.legL, -20, air);
    p.legR = Lerp(p.legR, -20, air);
  }
  return p;
}

CharacterPose WithCheer(const CharacterPose& pose, const engine::Animator& animator) {
  static const int cheer = engine::Animator::StringToHash("Cheer");
  static const int hop = engine::Animator::StringToHash("CheerHop");
  const float progress = animator.GetFloat(cheer);
  return progress > 0 ? WithCheer(pose, progress, animator.GetFloat(hop)) : pose;
}

CharacterPose Blend(const CharacterPose& a, const CharacterPose& b, float t) {
  CharacterPose r;
  r.legL = Lerp(a.legL, b.legL, t);
  r.legR = Lerp(a.legR, b.legR, t);
  r.armL = Lerp(a.armL, b.armL, t);
  r.armR = Lerp(a.armR, b.armR, t);
  r.spreadL = Lerp(a.spreadL, b.spreadL, t);
  r.spreadR = Lerp(a.spreadR, b.spreadR, t);
  r.lean = Lerp(a.lean, b.lean, t);
  r.bob = Lerp(a.bob, b.bob, t);
  r.headTilt = Lerp(a.headTilt, b.headTilt, t);
  r.headRoll = Lerp(a.headRoll, b.headRoll, t);
  r.bodyPitch = Lerp(a.bodyPitch, b.bodyPitch, t);
  r.bodyRoll = Lerp(a.bodyRoll, b.bodyRoll, t);
  r.sit = Lerp(a.sit, b.sit, t);
  r.sad = Lerp(a.sad, b.sad, t);
  return r;
}

}  // namespace render
