// A road area beside the crowd without gifts: blocks lane changes toward its side;
// Santa's hands ignore it.
#pragma once

#include "level_objects/IInteractArea.h"
#include "platform/core/GameObject.h"

class RoadObstacle : public engine::Component, public IInteractArea {
 public:
  ::SantaInteractHand SantaInteractHand() const override { return ::SantaInteractHand::None; }
  float XPosition() const override { return transform().position().x; }
};
