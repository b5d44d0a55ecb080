// The win screen: the stored heart total and the next-level button.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/widgets/Widgets.h"

class CanvasMain;

class WinUI : public engine::Component {
 public:
  engine::Transform* winUI = nullptr;
  engine::Button* nextLevelButton = nullptr;
  engine::Text* earnedHeartsCountText = nullptr;

  void Init(CanvasMain* canvasMain);
  void ShowWinUI(int earnedHeartsCount);
  // The count on show changes (hearts released after the screen appeared).
  void SetEarnedHearts(int earnedHeartsCount);
  void HideWinUI();
  bool IsShown() const;

  CanvasMain* _canvasMain = nullptr;

 private:
  void NextButtonPressed();
};
