// Level name and the win's increment of "LastLevel".
#include "flow/LevelNumberManager.h"

#include <string>

#include "flow/StoredSettings.h"
#include "platform/core/Engine.h"
#include "ui/CanvasMain.h"
#include "ui/InGameUI.h"

namespace Modules {

int LevelNumberManager::GetLevelNumber() const {
  return StoredSettings::Read(engine::Eng().settings, StoredSettings::kLastLevel);
}

void LevelNumberManager::SetLevelName() {
  if (UI::InGameUI* ui = CanvasMain::CurrentInGameUI())
    ui->SetProgressText("Level " + std::to_string(StoredSettings::Incremented(GetLevelNumber())));
}

void LevelNumberManager::LevelComplete() {
  // No save here: the next-level button's GlobalManager::LevelComplete saves.
  StoredSettings::Write(engine::Eng().settings, StoredSettings::kLastLevel, StoredSettings::Incremented(GetLevelNumber()));
}

}  // namespace Modules
