// The three shared motion clocks that keep every run cycle in step, and the small
// helpers every animating object shares (module lookup, sequence replacement).
#pragma once

#include <string>

#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"

struct UtilsTestAccess;

namespace Utils {

class Utils : public engine::Component {
 public:
  // Clock rates, in clock units per second of game time.
  float motionTimeMultiplayerForSantaFloor = 1;
  float motionTimeMultiplayerForChildFirstFloor = 1;
  float motionTimeMultiplayerForChildSecondFloor = 1;

  void Update() override;

  static float MotionTimeForSantaFloor() { return _motionTimeForSantaFloor; }
  static float MotionTimeForChildFirstFloor() { return _motionTimeForChildFirstFloor; }
  static float MotionTimeForChildSecondFloor() { return _motionTimeForChildSecondFloor; }

  // A component of type T on an active object, or null with an error line. The
  // argument is not read: callers pass the field they are about to overwrite.
  template <class T>
  static T* FindT(T* type = nullptr) {
    (void)type;
    T* found = engine::Eng().FindObjectOfType<T>();
    if (!found)
      engine::LogError("NOT FOUND MODULE " + engine::Eng().registry().NameOf<T>() + " ON SCENE");
    return found;
  }

  // Kills `sequence` where it stands (no callbacks) and returns a fresh, empty one.
  static engine::Sequence PrepareSequence(engine::Sequence sequence);

  // Seconds to cover the straight line between the points at `speed` units per second.
  static float CalculateDuration(engine::Vector3 positionFrom, engine::Vector3 positionToMove, float speed);

 private:
  // Tests set the clocks to known phases and reach the private helper.
  friend struct ::UtilsTestAccess;
  // A random float from [maxMin, minMin] or from [minMax, maxMax], each half the time.
  float GetValueBetweenRanges(float maxMin, float minMin, float minMax, float maxMax);

  // Phases in [0, 1); kept across scene loads.
  static float _motionTimeForSantaFloor;
  static float _motionTimeForChildFirstFloor;
  static float _motionTimeForChildSecondFloor;
};

}  // namespace Utils
