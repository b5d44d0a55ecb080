// The level name on the in-game screen and the win's unsaved "LastLevel" increment.
#pragma once

namespace Modules {

class LevelNumberManager {
 public:
  // "Level " + (stored "LastLevel" + 1) into the in-game progress text.
  void SetLevelName();
  // Writes "LastLevel" = stored + 1; GlobalManager saves on the next-level button.
  void LevelComplete();

 private:
  int GetLevelNumber() const;
};

}  // namespace Modules
