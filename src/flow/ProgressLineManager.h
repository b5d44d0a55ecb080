// Counts the items Santa picks up in this level attempt and drives the progress bar.
#pragma once

namespace Modules {

class LevelManager;

class ProgressLineManager {
 public:
  explicit ProgressLineManager(LevelManager* levelManager) : _levelManager(levelManager) {}
  // Santa adds 1 for every item, gift or bomb.
  void GiftCollected(int count);
  // Sends min(collected / GiftMinCountToCollect, 1) to the bar.
  void UpdateLevelProgress();
  int CurrentGiftCountCollected() const { return _currentGiftCountCollected; }
  // What the bar shows: min(collected / GiftMinCountToCollect, 1).
  float Progress() const;

 private:
  LevelManager* _levelManager;
  int _currentGiftCountCollected = 0;
};

}  // namespace Modules
