// The page's debug hook, `window.parade` (set up by web/pre.js): what the browser test
// and a curious developer read from the running game. Written after every frame.
#pragma once

#include <map>
#include <string>

#include <glm/vec2.hpp>

namespace app {
class Game;
}

namespace web {

class DebugHook {
 public:
  static void Ready(bool ready, const std::string& error);
  static void Started();
  // The page hid (the game stands still) or came back.
  static void Paused(bool paused);
  // The WebGL context was lost, or (`restored` 1) made again with every GL resource.
  static void Context(bool lost, int restored);
  // The last frame's 3D scene: its share of the resolution and its pixels.
  static void Scene(float scale, int width, int height);
  // Milliseconds of the game's own work in an animation frame that stepped it.
  static void FrameCpu(double ms);
  // Frame counters, the scene, the screen, and what changed: the engine's new events
  // (taken out of its log, which nothing else reads in the browser), the stored
  // settings and the vibration switch's place on the page.
  void AfterFrame(app::Game& game, long rendered);
  // Counters only (frames drawn while the game waits for the tap).
  void Rendered(app::Game& game, long rendered);

 private:
  // The vibration switch as last sent.
  struct Switch {
    bool shown = false, iconOn = false;
    glm::vec2 centre{-1, -1}, size{0, 0}, screen{0, 0};
    bool operator==(const Switch&) const = default;
  };
  std::map<std::string, int> settings_;
  bool settingsSent_ = false;
  Switch switch_;
};

}  // namespace web
