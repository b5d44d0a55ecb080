// Boots the game from content and stored settings, and steps it frame by frame.
#include "host/Game.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/ContentDir.h"
#include "host/KeyCommands.h"
#include "host/ScreenNotice.h"
#include "flow/GameTypes.h"
#include "flow/SoundManager.h"
#include "flow/StoredSettings.h"
#include "flow/LevelManager.h"
#include "platform/core/Haptics.h"
#include "platform/core/Publisher.h"
#include "platform/files/Files.h"
#include "platform/widgets/Widgets.h"
#include "ui/CanvasMain.h"
#include "ui/PauseUI.h"

namespace app {

std::string DefaultContentDir() {
  std::string dir, error;
  return FindContentDir("", dir, error) ? dir : "content";
}

Game::Game() { RegisterGameTypes(registry_); }

Game::~Game() {
  engine_.reset();
}

bool Game::Boot(const GameOptions& o, std::string& error) {
  std::string dir;
  if (!FindContentDir(o.contentDir, dir, error) || !content_.Open(dir, error)) {
    error = "content: " + error;
    return false;
  }
  engine_ = std::make_unique<engine::Engine>(registry_);
  engine::Engine& e = *engine_;
  e.SetContent(&content_);
  e.random.Seed(o.seed);
  e.audio().Seed(o.seed);
  e.screenSize = engine::Vector2(o.screenW, o.screenH);
  e.headless = o.headless;
  e.debugTools = o.debugTools;
  e.systemPrefersReducedMotion = o.systemPrefersReducedMotion;
  if (!Modules::LoadSoundBank(e, dir + "/sounds", o.renderAudio, error)) {
    error = "content: " + error;
    return false;
  }
  if (o.headless) {
    e.SetHaptics(std::make_unique<engine::RecordingHaptics>(e.events));
    e.SetPublisher(std::make_unique<engine::RecordingPublisher>(e.events));
  } else if (!o.reportsFile.empty()) {
    e.SetPublisher(std::make_unique<engine::FilePublisher>(o.reportsFile));
  }
  std::string settingsPath;
  if (!o.dataDir.empty()) {
    if (!LockDataFolder(o.dataDir, error)) return false;
    if (!lockWarning_.empty()) e.log.Write(engine::LogLevel::Warning, lockWarning_);
    settingsPath = o.dataDir + "/settings.json";
  }
  e.settings.Open(settingsPath, &e.log);
  // Unlocked, another copy may be saving there: this one reads the progress, saves none.
  if (!settingsPath.empty() && !lock_.held()) e.settings.KeepInMemory();
  if (lock_.held()) e.settings.RemoveLeftoverTemporaries();
  StoredSettings::ClampToRange(e.settings, e.log);
  // The stored switch holds from the first frame, before any level has started.
  e.audio().SetEnabled(Modules::SoundManager().LoadSoundStatus());
  e.audio().SetMusicEnabled(Modules::SoundManager().LoadMusicStatus());
  if (!e.LoadSceneNow(o.bootScene, &error)) return false;
  int next = o.scene >= 0 ? o.scene : e.pendingScene();
  e.CancelPendingScene();
  if (next >= 0 && !e.LoadSceneNow(next, &error)) return false;
  // Progress set aside or unreadable: the player hears of it once, not only the log.
  if (!e.settings.notice().empty()) ShowScreenNotice(e, e.settings.notice(), kStartNoticeSeconds);
  return true;
}

bool Game::LockDataFolder(const std::string& dataDir, std::string& error) {
  if (lockTried_ && dataDir == lockedDir_) return true;
  if (!engine::files::MakeFolders(dataDir)) {
    error = "data dir " + dataDir + ": " + std::strerror(errno);
    return false;
  }
  lockWarning_.clear();
  // One copy of the game per folder, for this Game's whole life.
  if (!lock_.Acquire(dataDir, error, lockWarning_)) return false;
  lockTried_ = true;
  lockedDir_ = dataDir;
  return true;
}

void Game::Frame(float dt) {
  engine_->Frame(dt);
  // A level refused on its way in leaves the old scene open: say why, on screen.
  if (!engine_->loadError().empty() && engine_->loadError() != shownLoadError_) {
    shownLoadError_ = engine_->loadError();
    ShowScreenNotice(*engine_, "This level could not be loaded: " + shownLoadError_, -1);
  }
  AnswerKeys(*this);
  ++frame_;
}

void Game::Quit() {
  if (!engine_) return;
  // Hearts released and still in the air are the player's: a quit keeps them.
  if (auto* level = engine_->FindObjectOfType<Modules::LevelManager>()) level->HeartManager()->CreditHeartsInFlight();
  engine_->settings.Save();
}

bool Game::ReloadOpenScene(std::string& error) {
  engine::Content fresh;
  if (!fresh.Open(content_.dir(), error)) {
    error = "content: " + error;
    return false;
  }
  // The engine reads content_ in place; the open scene's templates keep pointing into
  // the old prefabs, which the swap moves to `fresh` without moving them in memory.
  std::swap(content_, fresh);
  if (!engine_->LoadSceneNow(engine_->activeSceneIndex(), &error)) {
    std::swap(content_, fresh);
    return false;
  }
  // A tutorial's pause, and the player's, belonged to the old scene.
  engine_->time.timeScale = 1;
  engine_->SetPaused(false);
  return true;
}

bool Game::Click(const std::string& name) { return engine_->Click(name); }

Game::Screen Game::screen() const {
  CanvasMain* c = engine_->FindObjectOfType<CanvasMain>();
  if (!c) return Screen::InGame;
  std::string n = c->ScreenName();
  if (n == "win") return Screen::Win;
  if (n == "lose") return Screen::Lose;
  return Screen::InGame;
}

}  // namespace app
