// Procedural poses of the child and Santa, chosen from the animator's state name and
// normalised time (the run cycles follow the shared motion clocks) and, for Santa, the
// two hand layers. Angles in degrees; "forward" swings a limb toward +z.
#pragma once

#include <string_view>

namespace engine {
class Animator;
}

namespace render {

struct CharacterPose {
  float legL = 0, legR = 0;          // hip swing, + forward
  float armL = 0, armR = 0;          // shoulder swing, + forward (180 = straight up)
  float spreadL = 8, spreadR = 8;    // arm raised sideways, + outward
  float lean = 0;                    // upper body pitch at the hips, + forward
  float bob = 0;                     // whole body lift, model units
  float headTilt = 0;                // + nods down
  float headRoll = 0;                // + tilts toward the character's right
  float bodyPitch = 0;               // whole body about the feet, + forward, -90 lies on the back
  float bodyRoll = 0;                // whole body sideways lean, + toward the right
  float sit = 0;                     // 0 standing, 1 seated with the legs forward
  float sad = 0;                     // 0 smile, 1 frown
};

enum class CharacterKind { Child, Santa };

// What the state names of the characters' controllers mean for the pose.
enum class PoseKind { Idle, Run, RunCarrying, Jump, FinalRun, Hit, FinalIdle, Catch, Hold, Sad,
                      Ride, Land, Throw, Stunned, Fall };

// Maps a state name to its pose; unknown names run (the generic pose of a runner).
PoseKind PoseKindFor(CharacterKind kind, std::string_view stateName);

// Santa's stun and fall come as PoseKind::Stunned / Fall from his own state word.
CharacterPose PoseFor(CharacterKind kind, PoseKind pose, float normalizedTime,
                      float leftHandWeight, float rightHandWeight);

// Strides of a run cycle per unit of its motion clock. A whole number, so the pose is
// the same on both sides of the clock's wrap and every runner of a floor stays in step.
constexpr int kStridesPerClockCycle = 2;

// A cheer laid over whatever the body is doing: both arms thrown up and, when `hop`
// (model units) is above 0, a little jump. `progress` runs over [0, 1]; outside it the
// pose is returned unchanged.
CharacterPose WithCheer(const CharacterPose& pose, float progress, float hop);
// The same from a child animator's "Cheer" (progress, 0 when none) and "CheerHop".
CharacterPose WithCheer(const CharacterPose& pose, const engine::Animator& animator);

// Linear blend between two poses, `t` in [0, 1].
CharacterPose Blend(const CharacterPose& a, const CharacterPose& b, float t);

}  // namespace render
