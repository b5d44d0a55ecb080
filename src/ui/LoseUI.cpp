// The lose screen.
#include "ui/LoseUI.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "flow/LevelManager.h"
#include "flow/ProgressLineManager.h"
#include "flow/Sounds.h"
#include "platform/core/Engine.h"
#include "ui/CanvasMain.h"

// Shows the lose screen with the share of the gift bar that was filled, and passes a restart press
// to the level manager. Init must come first, as both need the canvas it stores; without a level
// manager the text is left alone and a press does nothing.
void LoseUI::Init(CanvasMain* canvasMain) {
  _canvasMain = canvasMain;
  if (restartLevelButton) restartLevelButton->AddListener([this] { RestartButtonPressed(); });
}

void LoseUI::ShowLoseUI() {
  if (loseUI) loseUI->gameObject().SetActive(true);
  if (progressShareText && _canvasMain && _canvasMain->LevelManager()) {
    const float share = _canvasMain->LevelManager()->ProgressLineManager()->Progress();
    // Clamped before rounding, so the text stays within 0 to 100: 0.374 reads 37, 1.2 reads 100.
    const int percent = static_cast<int>(std::lround(std::clamp(share, 0.0f, 1.0f) * 100.0f));
    progressShareText->text = "You filled " + std::to_string(percent) + "% of the gift bar";
  }
  engine::Emit("screen", {{"name", std::string("lose")}});
  engine::Eng().audio().Play(Sounds::Lose);
}

void LoseUI::HideLoseUI() {
  if (loseUI) loseUI->gameObject().SetActive(false);
}

bool LoseUI::IsShown() const { return loseUI && loseUI->gameObject().activeSelf(); }

void LoseUI::RestartButtonPressed() {
  if (_canvasMain && _canvasMain->LevelManager()) _canvasMain->LevelManager()->RestartGame();
}
