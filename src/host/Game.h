// A booted game: registry, content, engine and services, stepped one frame at a time.
// The headless runner, the window, screenshots, the bot and the benchmarks share it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Registry.h"
#include "platform/settings/SettingsLock.h"

namespace app {

struct GameOptions {
  std::string contentDir;   // empty: found by FindContentDir (app/core/ContentDir.h)
  std::string dataDir;      // where settings.json lives; empty: memory only
  uint64_t seed = 1;
  int screenW = 1080, screenH = 1920;
  bool headless = true;     // recording haptics and reports
  std::string reportsFile;  // play --reports FILE
  int bootScene = 0;
  int scene = -1;           // --scene N: loaded after the bootstrap
  bool renderAudio = false; // render the sounds' samples (something will listen)
  bool debugTools = false;  // --debug: the debug finger button is shown
  bool systemPrefersReducedMotion = false;
};

class Game {
 public:
  Game();
  ~Game();
  // Boots scene 0 (and --scene N). False with a one-line message on bad content,
  // settings or arguments.
  bool Boot(const GameOptions& options, std::string& error);
  // One frame of `dt` real seconds: the engine's frame (where a press and release over
  // a button click it, the same in a window, a screenshot and a headless run), then the
  // notice of a level refused on its way in.
  void Frame(float dt = 1.0f / 60.0f);
  engine::Engine& eng() { return *engine_; }
  engine::Content& content() { return content_; }
  const engine::Registry& registry() const { return registry_; }
  long frame() const { return frame_; }
  // Makes and locks the data folder, as Boot does; early, so a second copy is refused
  // before a window or a sound device opens. False with a one-line message.
  bool LockDataFolder(const std::string& dataDir, std::string& error);
  // Saves the stored settings (a clean quit).
  void Quit();

  // Reads the content folder again and reloads the open scene from it. On a refused
  // file the open scene and the old content stay, and `error` says why.
  bool ReloadOpenScene(std::string& error);

  // Taps the button whose object has this name in the next frame, as a finger would;
  // false when none is active now.
  bool Click(const std::string& widgetName);

  // Where the current level stands, for runners and the window title.
  enum class Screen { InGame, Win, Lose };
  Screen screen() const;

 private:
  engine::Registry registry_;
  engine::Content content_;
  // Held from Boot to the end of this Game: no second copy writes the same settings.
  engine::DataFolderLock lock_;
  bool lockTried_ = false;
  std::string lockedDir_, lockWarning_;
  std::unique_ptr<engine::Engine> engine_;
  std::string shownLoadError_;  // the refused level's message already on screen
  long frame_ = 0;
};

// The content folder FindContentDir finds, or "content" when it finds none.
std::string DefaultContentDir();

}  // namespace app
