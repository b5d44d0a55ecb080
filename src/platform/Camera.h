// The perspective camera and the virtual camera rig that moves it.
#pragma once

#include "platform/GameObject.h"

namespace engine {

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 500;

  // The camera tagged "MainCamera", else the first active camera; null when none.
  static Camera* Main();
  Matrix4 ViewMatrix() const;
  Matrix4 ProjectionMatrix(float aspect) const;
  // Screen pixel (origin bottom-left) with z = distance in front of the camera.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;  // z = depth along the view
};

// Follows a target at an offset in the target's frame and looks at a second target,
// with exponential damping; moves the object of the main camera it sits on.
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
};

}  // namespace engine
