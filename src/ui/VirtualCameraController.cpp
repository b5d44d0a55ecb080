// Crowd follow through the virtual camera rig.
#include "ui/VirtualCameraController.h"

namespace Utils {

void VirtualCameraController::StartFollow(engine::Transform* followTarget, engine::Transform* lookTarget) {
  if (!_virtualCamera) return;
  _virtualCamera->SetFollow(followTarget);
  _virtualCamera->SetLookAt(lookTarget);
}

}  // namespace Utils
