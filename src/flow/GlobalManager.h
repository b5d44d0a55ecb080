// The bootstrap component: the one game object that survives scene loads. It picks the
// level to play at app start and later loads the next level or replays the current one.
#pragma once

#include "platform/core/GameObject.h"

class GlobalManager : public engine::Component {
 public:
  // The surviving instance; null until the first GlobalManager is created.
  static GlobalManager* Instance;

  void Awake() override;
  void OnDestroy() override;

  // Loads the level after build index `currentLevel` (0: no level won yet).
  void LoadNextLevel(int currentLevel);
  // Records the active level as won and loads the next one.
  void LevelComplete();
  // Loads the active scene again; no stored value changes.
  void LevelFail();
};
