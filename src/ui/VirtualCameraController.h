// Hands the crowd to the virtual camera rig: follow the crowd, aim at its look point.
#pragma once

#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"

namespace Utils {

class VirtualCameraController : public engine::Component {
 public:
  // The rig whose targets are set; required in the scene.
  engine::CameraRig* _virtualCamera = nullptr;

  void StartFollow(engine::Transform* followTarget, engine::Transform* lookTarget);
};

}  // namespace Utils
