// Forward run and lane changes of the crowd.
#include "crowd/CrowdMovement.h"

#include "flow/Sounds.h"
#include "flow/Utils.h"
#include "platform/core/Engine.h"

namespace {
// The last lane index of three lanes: the upper bound of a right move.
constexpr int kLastLane = 2;
}  // namespace

void CrowdMovement::Init(Modules::LevelManager* levelManager) {
  (void)levelManager;
  _t = &transform();
  _currentX = 1;
  // Absolute world centres, not offsets from where the crowd starts: the crowd keeps
  // its placed x until its first lane change.
  _xPositions.clear();
  _xPositions.push_back(-xDistance);
  _xPositions.push_back(0);
  _xPositions.push_back(xDistance);
}

float CrowdMovement::LaneCentre(int lane) const {
  if (lane < 0 || lane >= static_cast<int>(_xPositions.size())) return 0;
  return _xPositions[lane];
}

void CrowdMovement::Update() {
  if (_move) RunForward();
}

void CrowdMovement::RunForward() {
  if (!_t) return;
  engine::Vector3 p = _t->position();
  p.z += moveSpeed * engine::Eng().time.deltaTime;
  _t->SetPosition(p);
}

void CrowdMovement::SlideLeft() {
  if (_currentX <= 0) return;
  --_currentX;
  MoveToNewX();
}

void CrowdMovement::SlideRight() {
  if (_currentX >= kLastLane) return;
  ++_currentX;
  MoveToNewX();
}

void CrowdMovement::MoveToNewX() {
  if (!_t || _currentX >= static_cast<int>(_xPositions.size())) {
    engine::LogError("CrowdMovement: lane change before Init");
    return;
  }
  _moveXTween.Kill();
  _trySlide.Kill();
  const float from = _t->position().x;
  const float to = _xPositions[_currentX];
  engine::Emit("lane-change", {{"lane", _currentX}});
  engine::Eng().audio().Play(Sounds::Lane);
  // Speed-based: lasts |to - from| / slideXSpeed seconds of game time. Auto-kill off
  // keeps the handle valid (and not playing) after it completes.
  _moveXTween = engine::tw::Float(from, to, slideXSpeed, [this](float x) { UpdateX(x); })
                    .SetSpeedBased()
                    .SetAutoKill(false)
                    .SetLink(&gameObject());
}

void CrowdMovement::UpdateX(float x) {
  engine::Vector3 p = _t->position();
  p.x = x;
  _t->SetPosition(p);
}

void CrowdMovement::TrySlideLeftAnimation() { TrySlideAnimation(-trySlideXDistance); }

void CrowdMovement::TrySlideRightAnimation() { TrySlideAnimation(trySlideXDistance); }

void CrowdMovement::TrySlideAnimation(float offset) {
  if (!_t) {
    engine::LogError("CrowdMovement: nudge before Init");
    return;
  }
  if (_moveXTween.IsPlaying()) {
    engine::LogInfo("has");
    return;
  }
  engine::Eng().audio().Play(Sounds::Nudge);
  _trySlide = Utils::Utils::PrepareSequence(_trySlide);
  const float x0 = _t->position().x;
  _trySlide.Append(engine::tw::MoveX(*_t, x0 + offset, trySlideXTime))
      .Append(engine::tw::MoveX(*_t, x0, trySlideXTime))
      .SetIgnoreTimeScale(true)
      .SetLink(&gameObject());
}
