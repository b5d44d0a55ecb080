// The seat that carries Santa over the crowd: it hangs on one of the formation's two
// upper floor transforms and hands Santa to his jumps and landings.
#pragma once

#include <vector>

#include "platform/core/GameObject.h"

class Santa;

class SantaPoint : public engine::Component {
 public:
  SantaPoint() = default;

  // --- run-time (nothing is tuned by the designer) ---
  Santa* _santa = nullptr;
  std::vector<engine::Transform*> _floorsParent;  // [0] above floor 0, [1] above floor 1
  engine::Transform* _t = nullptr;
  int _currentFloor = 0;
  float _zOffset = 0;

  int CurrentFloor() const { return _currentFloor; }
  Santa* SeatedSanta() const { return _santa; }

  void Init(float zOffset, engine::Transform* secondFloorParent, engine::Transform* thirdFloorParent);
  void GiveSanta(Santa* santa);
  void MoveSecondFloor();
  void MoveFirstFloor();
  void MoveToFinalGround();
  void MoveToGroundOnLevelLost();

 private:
  void UpdatePointPosition();
  // Shared body of the two groundings; `final` picks Santa's landing.
  void MoveToGround(bool final);
  engine::Vector3 GetLocalPositionWithOffset() const { return engine::Vector3(0, 0, _zOffset); }
};
