// The interface root of a level: finds the level manager and the three screens on
// creation, wires them, and shows the end screens.
#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/widgets/Widgets.h"

namespace Modules {
class LevelManager;
}
namespace UI {
class InGameUI;
}
class WinUI;
class LoseUI;

class CanvasMain : public engine::Component {
 public:
  // The live interface root; one left over from an unloaded scene counts as absent.
  static CanvasMain* Instance;

  // Shown behind the end screens; inactive during play.
  engine::Image* background = nullptr;

  void Awake() override;
  void OnDestroy() override;

  Modules::LevelManager* LevelManager() const { return _levelManager; }
  UI::InGameUI* InGameUI() const { return _inInGameUI; }
  // The live root's in-game screen, or null (with no root, the counters have nowhere
  // to write and skip it).
  static UI::InGameUI* CurrentInGameUI() { return Instance ? Instance->_inInGameUI : nullptr; }

  // A flying heart arrived at the counter.
  void HeartReachCounter();
  // A heart was released or landed: a win screen on show takes the new count.
  void RefreshEarnedHearts();
  void ShowWinUI(int earnedHearts);
  void ShowLoseUI();

  // "in-game", "win" or "lose": which screen the player sees.
  std::string ScreenName() const;

  Modules::LevelManager* _levelManager = nullptr;
  UI::InGameUI* _inInGameUI = nullptr;
  WinUI* _winUI = nullptr;
  LoseUI* _loseUI = nullptr;

 private:
  void ShowBackground();
  void HideBackground();
};
