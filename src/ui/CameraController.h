// A plain smoothed follow along the road (z only) that moves its own object.
// No level starts it; it stays idle until StartFollow.
#pragma once

#include "platform/core/GameObject.h"

namespace Utils {

class CameraController : public engine::Component {
 public:
  // Share of the remaining gap closed per second of game time.
  float smoothSpeed = 0.5f;

  void LateUpdate() override;

  void Init();
  void StartFollow(engine::Transform* target);

  engine::Transform* _target = nullptr;
  engine::Transform* _t = nullptr;
  bool _canFollow = false;
};

}  // namespace Utils
