// The keys' commands: P and the pad's Start pause and go on; Escape pauses, and a
// second Escape quits; Space, Enter and the pad's south button press the button the
// player sees (RESUME, NEXT, RETRY); M switches the sound, Shift+M the music.
#include "host/KeyCommands.h"

#include "flow/SoundManager.h"
#include "host/Game.h"
#include "platform/core/Engine.h"
#include "ui/CanvasMain.h"
#include "ui/LoseUI.h"
#include "ui/PauseUI.h"
#include "ui/WinUI.h"

namespace app {

namespace {

// Pressed as a tap on it would be: in the next frame's click dispatch.
bool PressIfShown(engine::Engine& e, engine::Button* b) {
  if (!b || !b->isActiveAndEnabled()) return false;
  return e.Click(b->gameObject().name());
}

// The button a tap would most likely be meant for: the pause screen's, else the end
// screen's. During play there is none.
void Confirm(Game& game) {
  engine::Engine& e = game.eng();
  if (e.paused()) {
    if (!PauseUI::Instance || !PressIfShown(e, PauseUI::Instance->resumeButton)) PauseUI::Resume(e);
    return;
  }
  CanvasMain* canvas = CanvasMain::Instance;
  if (!canvas) return;
  if (canvas->_winUI && canvas->_winUI->IsShown()) PressIfShown(e, canvas->_winUI->nextLevelButton);
  else if (canvas->_loseUI && canvas->_loseUI->IsShown()) PressIfShown(e, canvas->_loseUI->restartLevelButton);
}


}  // namespace

void AnswerKeys(Game& game) {
  engine::Engine& e = game.eng();
  const engine::Keys& keys = e.keys();
  if (!keys.Any()) return;
  if (keys.Pressed(engine::Key::Sound)) Modules::SoundManager().ChangeSoundStatus();
  if (keys.Pressed(engine::Key::Music)) Modules::SoundManager().ChangeMusicStatus();
  if (keys.Pressed(engine::Key::Confirm)) Confirm(game);
  if (keys.Pressed(engine::Key::Back)) {
    if (e.paused()) e.quitRequested = true;
    else PauseUI::Pause(e);
  } else if (keys.Pressed(engine::Key::Pause)) {
    PauseUI::TogglePause(e);
  }
}

}  // namespace app
