// The crowd's tutorial hook: told about every swipe the crowd accepts, before the
// crowd carries it out.
#pragma once

class ITutorial {
 public:
  virtual ~ITutorial() = default;
  virtual void SwipeLeftIsDone() = 0;
  virtual void SwipeRightIsDone() = 0;
  virtual void SwipeUpIsDone() = 0;
  virtual void SwipeDownIsDone() = 0;
};
