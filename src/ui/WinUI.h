// The win screen: the stored heart total and the next-level button.
#pragma once

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/widgets/Widgets.h"

class CanvasMain;

class WinUI : public engine::Component {
 public:
  engine::Transform* winUI = nullptr;
  engine::Button* nextLevelButton = nullptr;
  engine::Text* earnedHeartsCountText = nullptr;
  // Presentation around the stored total: the level's number, and "+N", the hearts of
  // this level, counting up as they land.
  engine::Text* levelNumberText = nullptr;
  engine::Text* earnedThisLevelText = nullptr;
  float popTime = 0.3f;     // seconds of the panel's pop in
  float countStep = 0.08f;  // seconds between two steps of "+N"

  void Update() override;
  // The "+N" on show, and where it is counting to (read by tests).
  int ShownEarned() const { return _shownEarned; }
  int EarnedThisLevel() const { return _earnedTotal - _heartsAtStart; }

  void Init(CanvasMain* canvasMain);
  void ShowWinUI(int earnedHeartsCount);
  // The count on show changes (hearts released after the screen appeared).
  void SetEarnedHearts(int earnedHeartsCount);
  void HideWinUI();
  bool IsShown() const;

  CanvasMain* _canvasMain = nullptr;

 private:
  struct Placed {
    engine::Transform* t;
    engine::Vector3 position, scale;
  };
  void PlacePanel(float s);
  int _heartsAtStart = 0;
  int _earnedTotal = 0;
  int _shownEarned = 0;
  float _age = -1;  // seconds since the screen showed; < 0 while hidden
  float _sinceStep = 0;
  std::vector<Placed> _placed;

 public:

 private:
  void NextButtonPressed();
};
