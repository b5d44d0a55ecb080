// An obstacle that knocks children out of the crowd. Its hit trigger is tagged
// "IObstacle" on a child object of the obstacle's object.
#pragma once

class IObstacle {
 public:
  virtual ~IObstacle() = default;
  // Counts one hit; called before the child leaves the crowd.
  virtual void ChildHitObstacle() = 0;
};
