// Hands the crowd to the virtual camera rig: follow the crowd, aim at its look point.
// On top of the rig's pose it adds what is only for the picture: a rise while Santa
// rides the upper seat (so the lane ahead stays in view over him) and a short shake.
#pragma once

#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"

class Crowd;

namespace Utils {

class VirtualCameraController : public engine::Component {
 public:
  // The rig whose targets are set; required in the scene.
  engine::CameraRig* _virtualCamera = nullptr;

  // While Santa rides the upper seat: world units up and back, degrees of extra tilt
  // down, and the seconds the camera takes to get there (and back).
  float upperSeatRise = 1.6f;
  float upperSeatBack = 1.2f;
  float upperSeatPitch = 4.0f;
  float upperSeatBlendTime = 0.45f;
  // A knock-out's shake: world units at its start, seconds until it has died away.
  float shakeAmplitude = 0.16f;
  float shakeTime = 0.3f;

  void StartFollow(engine::Transform* followTarget, engine::Transform* lookTarget);
  void LateUpdate() override;

  // Starts a shake of the live controller's camera (nothing under gentle motion).
  static void Shake();
  // 0 on the lower seat, 1 risen over the upper one.
  float Raise() const { return _raise; }

  Crowd* _crowd = nullptr;
  float _raise = 0;
  float _shakeLeft = 0;   // seconds
  float _shakeClock = 0;  // seconds since the shake began

 private:
  static VirtualCameraController* _live;
  void OnDestroy() override;
};

}  // namespace Utils
