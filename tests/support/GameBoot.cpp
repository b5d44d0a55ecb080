// Booting the whole game at a level.
#include "support/GameBoot.h"

#include <string>

#include "host/Game.h"
#include "support/SceneFixture.h"

::testing::AssertionResult BootLevel(app::Game& game, int scene) {
  app::GameOptions o;
  o.contentDir = ContentDir();
  o.scene = scene;
  std::string error;
  // An AssertionResult instead of a bool lets a failed ASSERT_TRUE print the scene number and the
  // text Boot left in error.
  if (game.Boot(o, error)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "level " << scene << " did not boot: " << error;
}
