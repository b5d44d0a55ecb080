// The win screen.
#include "ui/WinUI.h"

#include <string>

#include "flow/LevelManager.h"
#include "flow/Sounds.h"
#include "platform/core/Engine.h"
#include "ui/CanvasMain.h"
#include "ui/Feedback.h"

void WinUI::Init(CanvasMain* canvasMain) {
  _canvasMain = canvasMain;
  if (nextLevelButton) nextLevelButton->AddListener([this] { NextButtonPressed(); });
}

void WinUI::ShowWinUI(int earnedHeartsCount) {
  if (winUI) winUI->gameObject().SetActive(true);
  SetEarnedHearts(earnedHeartsCount);
  engine::Emit("screen", {{"name", std::string("win")}});
  engine::Eng().audio().Play(Sounds::Win);
}

void WinUI::SetEarnedHearts(int earnedHeartsCount) {
  if (earnedHeartsCountText) earnedHeartsCountText->text = std::to_string(earnedHeartsCount);
}

void WinUI::HideWinUI() {
  if (winUI) winUI->gameObject().SetActive(false);
}

bool WinUI::IsShown() const { return winUI && winUI->gameObject().activeSelf(); }

void WinUI::NextButtonPressed() {
  Feedback::BannerOnNextLevel();
  if (_canvasMain && _canvasMain->LevelManager()) _canvasMain->LevelManager()->LoadNextLevel();
}
