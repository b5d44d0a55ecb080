// Level sequence: bootstrap, next level with the wrap count, replay.
#include "flow/GlobalManager.h"

#include "flow/StoredSettings.h"
#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"

using engine::Eng;

GlobalManager* GlobalManager::Instance = nullptr;

void GlobalManager::Awake() {
  transform().SetParent(nullptr);
  if (Instance != nullptr && Instance != this) {
    Eng().Destroy(&gameObject());
    return;
  }
  Instance = this;
  Eng().DontDestroyOnLoad(&gameObject());
  Eng().time.targetFrameRate = 60;
  engine::tw::SetCapacity(5000, 3500);
  // Only the bootstrap scene chooses a level; a manager placed in a level loads nothing.
  if (Eng().activeSceneIndex() == 0) LoadNextLevel(StoredSettings::Read(Eng().settings, StoredSettings::kLastLevel));
}

void GlobalManager::OnDestroy() {
  // A destroyed duplicate must not take the survivor's place away.
  if (Instance == this) Instance = nullptr;
}

void GlobalManager::LoadNextLevel(int currentLevel) {
  const int sceneCount = Eng().sceneCount();
  // A negative stored value (an edited or foreign store) means no level won yet;
  // left alone it would load the bootstrap scene, which loads nothing.
  if (currentLevel <= 0) {
    Eng().LoadScene(1);
  } else if (currentLevel < sceneCount - 1) {  // currentLevel + 1 < sceneCount, without overflow
    Eng().LoadScene(currentLevel + 1);
  } else {
    // The last level, or progress from a build with more levels: wrap and count it.
    auto& s = Eng().settings;
    const int loops = StoredSettings::Read(s, StoredSettings::kLevelLoop);
    StoredSettings::Write(s, StoredSettings::kLevelLoop, StoredSettings::Incremented(loops));
    s.Save();
    Eng().LoadScene(1);
  }
}

void GlobalManager::LevelComplete() {
  auto& s = Eng().settings;
  StoredSettings::Write(s, StoredSettings::kLastLevel, Eng().activeSceneIndex());
  s.Save();
  LoadNextLevel(StoredSettings::Read(s, StoredSettings::kLastLevel));
}

void GlobalManager::LevelFail() { Eng().LoadScene(Eng().activeSceneIndex()); }
