// The perspective camera and the virtual camera rig that moves it.
#pragma once

#include "platform/core/GameObject.h"

namespace engine {

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees, on a 9:16 screen
  float nearClip = 0.3f;
  float farClip = 500;
  // Presentation on top of the transform, for the picture only: a shake, or a rise
  // over a tall crowd. The conversions below ignore it, so whatever the game aims
  // through the camera lands where it would without it.
  Vector3 viewOffset{0, 0, 0};  // world units
  float viewPitch = 0;          // degrees about the camera's right axis, + looks down

  Vector3 ViewPosition() const;
  Quaternion ViewRotation() const;

  // The camera tagged "MainCamera", else the first active camera; null when none.
  static Camera* Main();
  Matrix4 ViewMatrix() const;
  Matrix4 ProjectionMatrix(float aspect) const;
  // Vertical field of view in degrees for a screen of width / height `aspect`: the
  // designer's on 9:16 and wider screens (a wide one sees more of the street's sides);
  // a taller screen keeps the 9:16 width in view (the whole road) and sees more above
  // and below.
  float VerticalFieldOfView(float aspect) const;
  // Screen pixel (origin bottom-left) with z = distance in front of the camera, for the
  // engine's screen size. The camera looks along its +z with +y up.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;  // z = depth along the view
  // The same for a given screen size in pixels.
  Vector3 ScreenToWorldPoint(Vector3 screen, Vector2 screenSize) const;
  Vector3 WorldToScreenPoint(Vector3 world, Vector2 screenSize) const;
};

// Follows a target at an offset in the target's frame (its rotation, not its scale) and
// looks at a second target, with exponential damping in game time: each second leaves
// e^(-1 / damping) of the gap. It moves the object it sits on (the main camera's) and
// snaps at once the first time it gets a follow target. A damping of 0 or less snaps.
class CameraRig : public Component {
 public:
  Transform* follow = nullptr;
  Transform* lookAt = nullptr;
  Vector3 followOffset{0, 6, -9};
  float positionDamping = 0.15f;  // seconds to close most of the gap
  float rotationDamping = 0.1f;

  void SetFollow(Transform* t) { follow = t; }
  void SetLookAt(Transform* t) { lookAt = t; }
  // Jumps to the target pose at once (first frame of a level).
  void Snap();
  void LateUpdate() override;
  // Where the rig wants the camera now.
  Vector3 TargetPosition() const;

 private:
  void Approach(float dt);
  bool snapped_ = false;
};

}  // namespace engine
