// Something that plays in the player's place (the bots): the runners call it before
// each in-game frame and tell it of every scene load.
#pragma once

namespace app {

class Game;

class Autopilot {
 public:
  virtual ~Autopilot() = default;
  // Called before each frame while the level is being played.
  virtual void BeforeFrame(Game& game) = 0;
  // Forgets the old scene's objects.
  virtual void OnSceneLoaded() = 0;
};

}  // namespace app
