// The lose screen and its restart button.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/widgets/Widgets.h"

// Holds the lose screen's root object and restart button, plus the canvas root through which a
// press reaches the level manager.
class CanvasMain;

class LoseUI : public engine::Component {
 public:
  engine::Transform* loseUI = nullptr;
  engine::Button* restartLevelButton = nullptr;
  // How far the player got: the progress bar's share, in percent.
  engine::Text* progressShareText = nullptr;

  void Init(CanvasMain* canvasMain);
  void ShowLoseUI();
  void HideLoseUI();
  bool IsShown() const;

  // Null until Init.
  CanvasMain* _canvasMain = nullptr;

 private:
  void RestartButtonPressed();
};
