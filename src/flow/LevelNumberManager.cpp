// Level name and the win's increment of "LastLevel".
#include "flow/LevelNumberManager.h"

#include <string>

#include "flow/StoredSettings.h"
#include "platform/core/Engine.h"
#include "ui/CanvasMain.h"
#include "ui/InGameUI.h"

namespace Modules {

int LevelNumberManager::GetLevelNumber() const {
  return engine::Eng().settings.GetInt(StoredSettings::LastLevel);
}

void LevelNumberManager::SetLevelName() {
  if (UI::InGameUI* ui = CanvasMain::CurrentInGameUI())
    ui->SetProgressText("Level " + std::to_string(StoredSettings::Incremented(GetLevelNumber())));
}

void LevelNumberManager::LevelComplete() {
  // No save here: the next-level button's GlobalManager::LevelComplete saves.
  engine::Eng().settings.SetInt(StoredSettings::LastLevel, StoredSettings::Incremented(GetLevelNumber()));
}

}  // namespace Modules
