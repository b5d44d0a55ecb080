// A step trigger across the road: the crowd running into it pauses the game at this
// tutorial step. It fires once and then switches itself off.
#pragma once

#include "platform/core/GameObject.h"

class Tutorial03;

class Tutorial03_FirstStep : public engine::Component {
 public:
  Tutorial03* tutorial03 = nullptr;

  void OnTriggerEnter(engine::Collider& other) override;
};
