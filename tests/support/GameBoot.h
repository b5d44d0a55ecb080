// Booting the whole game at a level of the game's own content, for ASSERT_TRUE.
#pragma once

#include <gtest/gtest.h>

namespace app {
class Game;
}

// Boots `game` at build index `scene` of the game's own content; a refusal says why.
::testing::AssertionResult BootLevel(app::Game& game, int scene);
