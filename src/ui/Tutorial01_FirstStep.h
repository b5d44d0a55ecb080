// A step trigger across the road: the crowd running into it pauses the game at this
// tutorial step. It fires once and then switches itself off.
#pragma once

#include "platform/core/GameObject.h"

class Tutorial01;

class Tutorial01_FirstStep : public engine::Component {
 public:
  Tutorial01* tutorial01 = nullptr;

  void OnTriggerEnter(engine::Collider& other) override;
};
