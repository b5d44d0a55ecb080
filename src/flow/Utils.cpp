// Motion clocks and shared helpers.
#include "flow/Utils.h"

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace Utils {

float Utils::_motionTimeForSantaFloor = 0;
float Utils::_motionTimeForChildFirstFloor = 0;
float Utils::_motionTimeForChildSecondFloor = 0;

namespace {
// The wrap drops the overshoot (sets 0) rather than subtracting 1.
void Advance(float& clock, float dt, float rate) {
  clock += dt * rate;
  if (clock >= 1.0f) clock = 0.0f;
}
}  // namespace

void Utils::Update() {
  // Scaled frame time: the clocks stand still while a tutorial pauses the game.
  const float dt = engine::Eng().time.deltaTime;
  Advance(_motionTimeForSantaFloor, dt, motionTimeMultiplayerForSantaFloor);
  Advance(_motionTimeForChildFirstFloor, dt, motionTimeMultiplayerForChildFirstFloor);
  Advance(_motionTimeForChildSecondFloor, dt, motionTimeMultiplayerForChildSecondFloor);
}

engine::Sequence Utils::PrepareSequence(engine::Sequence sequence) {
  sequence.Kill();  // a null or finished handle does nothing
  return engine::tw::NewSequence();
}

float Utils::CalculateDuration(engine::Vector3 positionFrom, engine::Vector3 positionToMove, float speed) {
  return engine::Distance(positionFrom, positionToMove) / speed;
}

float Utils::GetValueBetweenRanges(float maxMin, float minMin, float minMax, float maxMax) {
  auto& r = engine::Eng().random;
  if (r.Range(0, 2) == 0) return r.Range(maxMin, minMin);
  return r.Range(minMax, maxMax);
}

}  // namespace Utils
