// The interface root: lookup and wiring on creation, the end screens.
#include "ui/CanvasMain.h"

#include "flow/HeartManager.h"
#include "flow/LevelManager.h"
#include "flow/Utils.h"
#include "platform/core/Engine.h"
#include "ui/InGameUI.h"
#include "ui/LoseUI.h"
#include "ui/WinUI.h"



// Claims the place of the single live root, looks up the level manager and the three screens, and
// passes itself to the Init of each screen it finds. Both end screens take the same path:
// background on, in-game screen hidden, then the win or lose screen shown. A heart's arrival goes
// to the heart manager and then on to a win screen already on show.
CanvasMain* CanvasMain::Instance = nullptr;

void CanvasMain::Awake() {
  // A second root destroys its own object and returns before the lookups, so the screens' Init,
  // which adds button listeners, is not run again.
  if (Instance != nullptr && Instance != this) {
    engine::Eng().Destroy(&gameObject());
    return;
  }
  Instance = this;
  _levelManager = Utils::Utils::FindT(_levelManager);
  _inInGameUI = Utils::Utils::FindT(_inInGameUI);
  if (_inInGameUI) _inInGameUI->Init(this);
  _winUI = Utils::Utils::FindT(_winUI);
  if (_winUI) _winUI->Init(this);
  _loseUI = Utils::Utils::FindT(_loseUI);
  if (_loseUI) _loseUI->Init(this);
}

void CanvasMain::OnDestroy() {
  // The next scene's root takes over; a destroyed duplicate leaves the live one.
  if (Instance == this) Instance = nullptr;
}

void CanvasMain::HeartReachCounter() {
  // The manager hears of the arrival before the refresh, so the win screen reads the count as it
  // stands afterwards.
  if (_levelManager) _levelManager->HeartManager()->HeartReachCounter();
  RefreshEarnedHearts();
}

void CanvasMain::RefreshEarnedHearts() {
  if (_levelManager && _winUI && _winUI->IsShown())
    _winUI->SetEarnedHearts(_levelManager->HeartManager()->GetHeartCountWithInFlight());
}

void CanvasMain::ShowWinUI(int earnedHearts) {
  ShowBackground();
  if (_inInGameUI) _inInGameUI->HideInGameUI();
  if (_winUI) _winUI->ShowWinUI(earnedHearts);
}

void CanvasMain::ShowLoseUI() {
  ShowBackground();
  if (_inInGameUI) _inInGameUI->HideInGameUI();
  if (_loseUI) _loseUI->ShowLoseUI();
}

std::string CanvasMain::ScreenName() const {
  if (_winUI && _winUI->IsShown()) return "win";
  if (_loseUI && _loseUI->IsShown()) return "lose";
  return "in-game";
}

void CanvasMain::ShowBackground() {
  if (background) background->gameObject().SetActive(true);
}

void CanvasMain::HideBackground() {
  if (background) background->gameObject().SetActive(false);
}
