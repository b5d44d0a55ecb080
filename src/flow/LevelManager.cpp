// Level start, the level's end and the end screens' buttons.
#include "flow/LevelManager.h"

#include "characters/Santa.h"
#include "crowd/Crowd.h"
#include "crowd/CrowdMovement.h"
#include "flow/GlobalManager.h"
#include "flow/InputController.h"
#include "flow/SDKTracking.h"
#include "flow/Sounds.h"
#include "flow/Utils.h"
#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"
#include "ui/CanvasMain.h"
#include "ui/Tutorial.h"
#include "ui/VirtualCameraController.h"

namespace Modules {

using ::Utils::Utils;

LevelManager::LevelManager()
    : _vibrationManager(std::make_unique<Modules::VibrationManager>()),
      _soundManager(std::make_unique<Modules::SoundManager>()),
      _heartManager(std::make_unique<Modules::HeartManager>()),
      _levelNumberManager(std::make_unique<Modules::LevelNumberManager>()),
      _progressLineManager(std::make_unique<Modules::ProgressLineManager>(this)) {}

LevelManager::~LevelManager() = default;

void LevelManager::Start() {
  VibrationManager()->SetVibrationStatus(VibrationManager()->LoadVibrationStatus());
  SoundManager()->SetSoundStatus(SoundManager()->LoadSoundStatus());
  SoundManager()->SetMusicStatus(SoundManager()->LoadMusicStatus());
  ProgressLineManager()->UpdateLevelProgress();
  LevelNumberManager()->SetLevelName();
  HeartManager()->SetHeartCount();

  // The start report always carries level 1.
  SDKTracking::TrackLevelStart(1);
  // Already playing from an earlier level, it goes on where it is; on later levels
  // the second loop takes turns with the first.
  if (engine::Eng().activeSceneIndex() >= Sounds::kMusicTurnsFromLevel)
    engine::Eng().audio().PlayMusic(Sounds::Music, Sounds::Music2);
  else
    engine::Eng().audio().PlayMusic(Sounds::Music);

  _crowd = Utils::FindT(_crowd);
  _santa = Utils::FindT(_santa);
  _inputController = Utils::FindT(_inputController);
  _crowdMovement = Utils::FindT(_crowdMovement);
  _tutorial = Utils::FindT(_tutorial);
  _virtualCameraController = Utils::FindT(_virtualCameraController);

  // The crowd, Santa and the crowd movement are required (the loader refuses a level
  // without them); a scene built another way gets the lookup's error lines and no run.
  if (!_crowd || !_santa || !_crowdMovement) return;

  _crowdMovement->Init(this);
  _crowd->Init(this, _crowdMovement);
  _santa->Init();

  _crowdMovement->StartMove();
  if (_virtualCameraController) _virtualCameraController->StartFollow(&_crowd->transform(), _crowd->PointToLook());
}

void LevelManager::CrowdReachFinal() {
  if (_crowdMovement) _crowdMovement->StopMove();
}

void LevelManager::LevelLost() {
  if (_crowdMovement) _crowdMovement->StopMove();
  // The root of this scene, read now; the call dies with it if the scene goes first.
  if (CanvasMain* canvas = CanvasMain::Instance)
    engine::tw::DelayedCall(1.0f, [canvas] { canvas->ShowLoseUI(); }).SetLink(&canvas->gameObject());
  SDKTracking::TrackLevelEnd(false);
}

void LevelManager::LevelWin() {
  LevelNumberManager()->LevelComplete();
  // Root and heart total are read when the call fires, so hearts that land during
  // the wait are counted, and so are the ones still in the air (they are the
  // player's: leaving the level credits them).
  engine::tw::DelayedCall(2.0f, [this] {
    if (CanvasMain* canvas = CanvasMain::Instance) canvas->ShowWinUI(HeartManager()->GetHeartCountWithInFlight());
  }).SetLink(&gameObject());
  SDKTracking::TrackLevelEnd(true);
}

void LevelManager::RestartGame() {
  // Before the kill: the flights it ends would take their hearts with them.
  HeartManager()->CreditHeartsInFlight();
  engine::tw::KillAll();
  if (GlobalManager::Instance)
    GlobalManager::Instance->LevelFail();
  else
    engine::LogError("NO GlobalManager: the game must boot from scene 0");
}

void LevelManager::LoadNextLevel() {
  // A tap on NEXT while hearts still fly stores them before the scene goes.
  HeartManager()->CreditHeartsInFlight();
  if (GlobalManager::Instance)
    GlobalManager::Instance->LevelComplete();
  else
    engine::LogError("NO GlobalManager: the game must boot from scene 0");
}

}  // namespace Modules
