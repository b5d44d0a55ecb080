// Boots the game from content and stored settings, and steps it frame by frame.
#include "host/Game.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/ContentDir.h"
#include "host/ScreenNotice.h"
#include "flow/GameTypes.h"
#include "flow/SoundManager.h"
#include "flow/LevelManager.h"
#include "platform/core/Haptics.h"
#include "platform/core/Publisher.h"
#include "platform/widgets/Widgets.h"
#include "ui/CanvasMain.h"

namespace app {

namespace {
bool IsDir(const std::string& p) {
  // A look must not replace the cause of the failure being reported.
  const int saved = errno;
  struct stat st {};
  const bool dir = ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  errno = saved;
  return dir;
}

// mkdir -p; false with errno set on failure.
bool MakeDirs(const std::string& path) {
  if (path.empty() || IsDir(path)) return true;
  size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeDirs(path.substr(0, slash))) return false;
  if (::mkdir(path.c_str(), 0755) == 0) return true;
  if (errno != EEXIST) return false;
  if (IsDir(path)) return true;
  errno = ENOTDIR;  // a file stands where the folder should be
  return false;
}
}  // namespace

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
  if (!e.audio().Load(dir + "/sounds", o.renderAudio, error)) {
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
    if (!MakeDirs(o.dataDir)) {
      error = "data dir " + o.dataDir + ": " + std::strerror(errno);
      return false;
    }
    // One copy of the game per folder, for this Game's whole life.
    std::string lockWarning;
    if (!lock_.Acquire(o.dataDir, error, lockWarning)) return false;
    if (!lockWarning.empty()) e.log.Write(engine::LogLevel::Warning, lockWarning);
    settingsPath = o.dataDir + "/settings.json";
  }
  e.settings.Open(settingsPath, &e.log);
  if (lock_.held()) e.settings.RemoveLeftoverTemporaries();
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

void Game::Frame(float dt) {
  engine_->Frame(dt);
  // A level refused on its way in leaves the old scene open: say why, on screen.
  if (!engine_->loadError().empty() && engine_->loadError() != shownLoadError_) {
    shownLoadError_ = engine_->loadError();
    ShowScreenNotice(*engine_, "This level could not be loaded: " + shownLoadError_, -1);
  }
  clicks_.Update(*engine_, engine_->pointer());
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
  // A tutorial's pause belonged to the old scene.
  engine_->time.timeScale = 1;
  return true;
}

bool Game::Click(const std::string& name) {
  engine::GameObject* go = engine_->FindObject(name);
  if (!go) return false;
  auto* b = go->GetComponent<engine::Button>();
  if (!b || !b->isActiveAndEnabled()) return false;
  b->Press();
  return true;
}

Game::Screen Game::screen() const {
  CanvasMain* c = engine_->FindObjectOfType<CanvasMain>();
  if (!c) return Screen::InGame;
  std::string n = c->ScreenName();
  if (n == "win") return Screen::Win;
  if (n == "lose") return Screen::Lose;
  return Screen::InGame;
}

}  // namespace app
