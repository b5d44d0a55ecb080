// The win screen.
#include "ui/WinUI.h"

#include <algorithm>
#include <string>

#include "flow/LevelManager.h"
#include "flow/Sounds.h"
#include "platform/core/Engine.h"
#include "flow/ReducedMotion.h"
#include "flow/StoredSettings.h"
#include "ui/CanvasMain.h"
#include "ui/InGameUI.h"
#include "ui/Feedback.h"

// Must run while the panel still has its authored layout: each child's position and scale recorded
// here is the rest pose PlacePanel scales from.
void WinUI::Init(CanvasMain* canvasMain) {
  _canvasMain = canvasMain;
  if (nextLevelButton) nextLevelButton->AddListener([this] { NextButtonPressed(); });
  // The total before this level's hearts: "+N" is what the level added to it.
  _heartsAtStart = StoredSettings::Read(engine::Eng().settings, StoredSettings::kHearts);
  _earnedTotal = _heartsAtStart;
  if (winUI)
    for (int i = 0; i < winUI->childCount(); ++i) {
      engine::Transform* t = winUI->GetChild(i);
      _placed.push_back({t, t->localPosition(), t->localScale()});
    }
}

// Rewinds the pop and the "+N" count, so Update replays both from the start.
void WinUI::ShowWinUI(int earnedHeartsCount) {
  if (winUI) winUI->gameObject().SetActive(true);
  _age = 0;
  _sinceStep = 0;
  _shownEarned = 0;
  if (levelNumberText) {
    const UI::InGameUI* ui = CanvasMain::CurrentInGameUI();
    levelNumberText->text = (ui ? ui->LevelText() : std::string("Level")) + " complete";
  }
  if (earnedThisLevelText) earnedThisLevelText->text = "+0";
  PlacePanel(0.6f);
  SetEarnedHearts(earnedHeartsCount);
  engine::Emit("screen", {{"name", std::string("win")}});
  engine::Eng().audio().Play(Sounds::Win);
}

// Takes the new total, not this level's share. The total text changes at once while Update walks
// "+N" after it: 40 at Init and 43 here gives +1, +2, +3.
void WinUI::SetEarnedHearts(int earnedHeartsCount) {
  if (earnedHeartsCountText) earnedHeartsCountText->text = std::to_string(earnedHeartsCount);
  _earnedTotal = earnedHeartsCount;
}

void WinUI::PlacePanel(float s) {
  // Every piece of the panel scales about the panel's centre, as one card.
  const engine::Vector3 centre(engine::kCanvasWidth * 0.5f, 1060.0f, 0.0f);
  // Works from the recorded pose, not the current one, so calls on successive frames don't
  // compound.
  for (const Placed& p : _placed) {
    p.t->SetLocalPosition(centre + (p.position - centre) * s);
    p.t->SetLocalScale(p.scale * s);
  }
}

void WinUI::Update() {
  if (_age < 0 || !IsShown()) return;
  const float dt = engine::Eng().time.deltaTime;
  _age += dt;
  const float pop = ReducedMotion::PopSeconds(popTime);
  // The extra dt admits the frame that crosses the end; there k is clamped to 1 and the panel
  // lands exactly at full size.
  if (_age <= pop + dt) {
    // Out-back: a little past full size, then settles.
    const float k = pop > 0 ? std::min(1.0f, _age / pop) : 1.0f;
    const float c = 1.70158f, u = k - 1.0f;
    // k = 0 gives 0.6, matching ShowWinUI; k = 0.5 gives about 1.035, the overshoot; k = 1 gives
    // 1.
    PlacePanel(0.6f + 0.4f * (1.0f + (c + 1.0f) * u * u * u + c * u * u));
  }
  // "+N" steps up toward the hearts landed so far, one at a time, once the card is up.
  const int target = std::max(0, _earnedTotal - _heartsAtStart);
  _sinceStep += dt;
  // At most one step a frame. If hearts land after the count has caught up, it resumes and emits
  // "popup" again at the new target.
  if (_age >= pop && _shownEarned < target && _sinceStep >= countStep) {
    _sinceStep = 0;
    ++_shownEarned;
    if (earnedThisLevelText) earnedThisLevelText->text = "+" + std::to_string(_shownEarned);
    if (_shownEarned == target) engine::Emit("popup", {{"text", earnedThisLevelText ? earnedThisLevelText->text : std::string()}, {"at", "win"}});
  }
}

// _age keeps its value here, so Update relies on IsShown to stop.
void WinUI::HideWinUI() {
  if (winUI) winUI->gameObject().SetActive(false);
}

bool WinUI::IsShown() const { return winUI && winUI->gameObject().activeSelf(); }

void WinUI::NextButtonPressed() {
  Feedback::BannerOnNextLevel();
  if (_canvasMain && _canvasMain->LevelManager()) _canvasMain->LevelManager()->LoadNextLevel();
}
