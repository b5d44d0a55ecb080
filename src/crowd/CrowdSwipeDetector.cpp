// Swipe recognition. Each axis: Up -> Held on press; Held -> Tracking on a fast
// movement (above a thousandth of the screen per frame); a swipe once the distance
// from the origin exceeds the minimum length; release clears the tracking.
#include "crowd/CrowdSwipeDetector.h"

#include <cmath>

#include "crowd/Crowd.h"
#include "platform/core/Engine.h"

namespace {
// Share of the screen a pointer must move within one frame to start a swipe.
constexpr float kStartShare = 0.001f;
}  // namespace

CrowdSwipeDetector::CrowdSwipeDetector(Crowd* crowd) : _crowd(crowd) {
  // A crowd made outside a running engine has no screen; it never detects either.
  if (!engine::Engine::HasCurrent()) return;
  const engine::Vector2 screen = engine::Eng().screenSize;
  _minXSwipeLenght = _crowd->MinXScreenPercentForSwipe() * screen.x;
  _minYSwipeLenght = _crowd->MinYScreenPercentForSwipe() * screen.y;
}

void CrowdSwipeDetector::SwipeDetection() {
  // The fixed step, not the frame time: the clock counts frames at any time scale.
  _time += engine::Eng().time.fixedDeltaTime;
  XSwipeUpdate();
  YSwipeUpdate();
}

// --- lateral ---

void CrowdSwipeDetector::XSwipeUpdate() {
  const engine::Pointer& p = engine::Eng().pointer();
  if (p.down) {
    _isXSwipeStarted = false;
    _lastX = p.position.x;
  }
  if (p.held) {
    _currX = p.position.x;
    CheckXIfStartSwipe();
    _lastX = _currX;
  }
  // The release position is not read: the last held position counts.
  if (p.up) ResetXSwipe();
  const engine::Keys& keys = engine::Eng().keys();
  if (keys.Pressed(engine::Key::Left)) KeyXSwipe(false);
  if (keys.Pressed(engine::Key::Right)) KeyXSwipe(true);
}

void CrowdSwipeDetector::KeyXSwipe(bool right) {
  // A key in the cooldown is dropped, as a drag then would be; it is not kept for later.
  if (_time < _timeXSwipe + _crowd->DelayBetweenSwipes()) return;
  if (right) {
    engine::Emit("swipe", {{"dir", std::string("right")}});
    _crowd->SwipeRight();
  } else {
    engine::Emit("swipe", {{"dir", std::string("left")}});
    _crowd->SwipeLeft();
  }
  XSwipeDone();
}

void CrowdSwipeDetector::ResetXSwipe() {
  _isXSwipeStarted = false;
  _xOnSwipeStarted = _currX;
  _lastX = _currX;
}

void CrowdSwipeDetector::CheckXIfStartSwipe() {
  if (_time < _timeXSwipe + _crowd->DelayBetweenSwipes()) {
    ResetXSwipe();
    return;
  }
  if (!_isXSwipeStarted) {
    const float threshold = engine::Eng().screenSize.x * kStartShare / _crowd->SwipeXSensitive();
    if (std::fabs(_lastX - engine::Eng().pointer().position.x) > threshold) {
      _isXSwipeStarted = true;
      // One frame back, so that the fast movement counts toward the length.
      _xOnSwipeStarted = _lastX;
    } else {
      return;
    }
  }
  CheckXSwipe();
}

void CrowdSwipeDetector::CheckXSwipe() {
  if (_currX > _xOnSwipeStarted && _currX - _xOnSwipeStarted > _minXSwipeLenght) {
    engine::Emit("swipe", {{"dir", std::string("right")}});
    _crowd->SwipeRight();
  } else if (_currX < _xOnSwipeStarted && _xOnSwipeStarted - _currX > _minXSwipeLenght) {
    engine::Emit("swipe", {{"dir", std::string("left")}});
    _crowd->SwipeLeft();
  } else {
    return;
  }
  XSwipeDone();
}

void CrowdSwipeDetector::XSwipeDone() {
  _isXSwipeStarted = false;
  _lastX = _currX;
  _xOnSwipeStarted = _currX;
  _timeXSwipe = _time;
}

// --- vertical ---

void CrowdSwipeDetector::YSwipeUpdate() {
  const engine::Pointer& p = engine::Eng().pointer();
  if (p.down) {
    _isYSwipeStarted = false;
    _lastY = p.position.y;
  }
  if (p.held) {
    _currY = p.position.y;
    CheckYIfStartSwipe();
    _lastY = _currY;
  }
  if (p.up) ResetYSwipe();
  const engine::Keys& keys = engine::Eng().keys();
  if (keys.Pressed(engine::Key::Up)) KeyYSwipe(true);
  if (keys.Pressed(engine::Key::Down)) KeyYSwipe(false);
}

void CrowdSwipeDetector::KeyYSwipe(bool up) {
  if (_time < _timeYSwipe + _crowd->DelayBetweenSwipes()) return;
  if (up) {
    engine::Emit("swipe", {{"dir", std::string("up")}});
    _crowd->SwipeUp();
  } else {
    engine::Emit("swipe", {{"dir", std::string("down")}});
    _crowd->SwipeDown();
  }
  YSwipeDone();
}

void CrowdSwipeDetector::ResetYSwipe() {
  _isYSwipeStarted = false;
  _yOnSwipeStarted = _currY;
  _lastY = _currY;
}

void CrowdSwipeDetector::CheckYIfStartSwipe() {
  if (_time < _timeYSwipe + _crowd->DelayBetweenSwipes()) {
    ResetYSwipe();
    return;
  }
  if (!_isYSwipeStarted) {
    const float threshold = engine::Eng().screenSize.y * kStartShare / _crowd->SwipeYSensitive();
    if (std::fabs(_lastY - engine::Eng().pointer().position.y) > threshold) {
      _isYSwipeStarted = true;
      _yOnSwipeStarted = _lastY;
    } else {
      return;
    }
  }
  CheckYSwipe();
}

void CrowdSwipeDetector::CheckYSwipe() {
  if (_currY > _yOnSwipeStarted && _currY - _yOnSwipeStarted > _minYSwipeLenght) {
    engine::Emit("swipe", {{"dir", std::string("up")}});
    _crowd->SwipeUp();
  } else if (_currY < _yOnSwipeStarted && _yOnSwipeStarted - _currY > _minYSwipeLenght) {
    engine::Emit("swipe", {{"dir", std::string("down")}});
    _crowd->SwipeDown();
  } else {
    return;
  }
  YSwipeDone();
}

void CrowdSwipeDetector::YSwipeDone() {
  _isYSwipeStarted = false;
  _lastY = _currY;
  _yOnSwipeStarted = _currY;
  _timeYSwipe = _time;
}
