// An item that Santa takes into his bag when one of his colliders touches its pickup
// volume (tagged "IPickableItem", on a child object of the item).
#pragma once

class SantaBag;

class IPickableItem {
 public:
  virtual ~IPickableItem() = default;
  // Starts the flight into the bag; a null bag does nothing.
  virtual void MoveToSantaBag(SantaBag* santaBag) = 0;
};
