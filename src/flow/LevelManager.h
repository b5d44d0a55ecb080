// One per level scene: fills the in-game counters, starts the run, and carries the
// level to its win or loss and the end screens' buttons.
#pragma once

#include <memory>

#include "flow/HeartManager.h"
#include "flow/LevelNumberManager.h"
#include "flow/ProgressLineManager.h"
#include "flow/SoundManager.h"
#include "flow/VibrationManager.h"
#include "platform/core/GameObject.h"

class Crowd;
class Santa;
class CrowdMovement;
class InputController;
class Tutorial;
namespace Utils {
class VirtualCameraController;
}

namespace Modules {

class LevelManager : public engine::Component {
 public:
  // Picked-up items that fill the progress bar.
  int giftMinCountToCollect = 20;

  LevelManager();
  ~LevelManager() override;

  void Start() override;

  int GiftMinCountToCollect() const { return giftMinCountToCollect; }
  Modules::VibrationManager* VibrationManager() const { return _vibrationManager.get(); }
  Modules::SoundManager* SoundManager() const { return _soundManager.get(); }
  Modules::HeartManager* HeartManager() const { return _heartManager.get(); }
  Modules::ProgressLineManager* ProgressLineManager() const { return _progressLineManager.get(); }

  // The crowd touched the finish: stop the forward run.
  void CrowdReachFinal();
  // The last child left the crowd.
  void LevelLost();
  // The finale's gift throws have started.
  void LevelWin();
  // Lose screen button: kill every tween, then replay the level.
  void RestartGame();
  // Win screen button: record the win and load the next level.
  void LoadNextLevel();

  // Modules found at level start (null when the scene lacks them).
  Crowd* crowd() const { return _crowd; }
  Santa* santa() const { return _santa; }
  CrowdMovement* crowdMovement() const { return _crowdMovement; }
  InputController* inputController() const { return _inputController; }
  Tutorial* tutorial() const { return _tutorial; }
  ::Utils::VirtualCameraController* virtualCameraController() const { return _virtualCameraController; }

  // Module references; the lookup at start replaces whatever the scene put here.
  Crowd* _crowd = nullptr;
  Santa* _santa = nullptr;
  InputController* _inputController = nullptr;
  CrowdMovement* _crowdMovement = nullptr;
  Tutorial* _tutorial = nullptr;
  ::Utils::VirtualCameraController* _virtualCameraController = nullptr;

 private:
  Modules::LevelNumberManager* LevelNumberManager() const { return _levelNumberManager.get(); }

  std::unique_ptr<Modules::VibrationManager> _vibrationManager;
  std::unique_ptr<Modules::SoundManager> _soundManager;
  std::unique_ptr<Modules::HeartManager> _heartManager;
  std::unique_ptr<Modules::LevelNumberManager> _levelNumberManager;
  std::unique_ptr<Modules::ProgressLineManager> _progressLineManager;
};

}  // namespace Modules
