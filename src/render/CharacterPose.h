// Procedural poses of the child and Santa, chosen from the animator's state name and
// normalised time (the run cycles follow the shared motion clocks) and, for Santa, the
// two hand layers. Angles in degrees; "forward" swings a limb toward +z.
#pragma once

#include <string_view>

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

// Linear blend between two poses, `t` in [0, 1].
CharacterPose Blend(const CharacterPose& a, const CharacterPose& b, float t);

}  // namespace render
