// A road area beside the crowd: Santa's hands reach toward it and the crowd does not
// slide into it. Its trigger is tagged "InteractArea" on a child object of the area.
#pragma once

#include "level_objects/SantaInteractHand.h"

class IInteractArea {
 public:
  virtual ~IInteractArea() = default;
  // The hand that reaches this area; None for areas Santa ignores.
  virtual ::SantaInteractHand SantaInteractHand() const = 0;
  // World x of the area's object.
  virtual float XPosition() const = 0;
};
