// Turns drags of the primary pointer into swipe commands for the crowd: one state
// machine per axis, lateral first, each with its own cooldown on a frame-counting clock.
// An arrow key (or the gamepad's) is a swipe recognised at once, through the same
// cooldown and the same commands.
#pragma once

class Crowd;

class CrowdSwipeDetector {
 public:
  // Reads the crowd's two screen shares and the screen size once, here.
  explicit CrowdSwipeDetector(Crowd* crowd);
  // One frame of recognition.
  void SwipeDetection();

  float MinXSwipeLenght() const { return _minXSwipeLenght; }  // pixels
  float MinYSwipeLenght() const { return _minYSwipeLenght; }  // pixels

 private:
  void XSwipeUpdate();
  void CheckXIfStartSwipe();
  void CheckXSwipe();
  void XSwipeDone();
  void ResetXSwipe();
  void KeyXSwipe(bool right);
  void YSwipeUpdate();
  void CheckYIfStartSwipe();
  void CheckYSwipe();
  void YSwipeDone();
  void ResetYSwipe();
  void KeyYSwipe(bool up);

  Crowd* _crowd;
  float _minXSwipeLenght = 0;
  float _minYSwipeLenght = 0;
  // Advances by the fixed step each frame; double so that a cooldown of k steps
  // lasts exactly k frames, not one more or less by rounding.
  double _time = 0;
  bool _isXSwipeStarted = false;
  float _lastX = 0, _currX = 0, _xOnSwipeStarted = 0;
  double _timeXSwipe = 0;
  bool _isYSwipeStarted = false;
  float _lastY = 0, _currY = 0, _yOnSwipeStarted = 0;
  double _timeYSwipe = 0;
};
