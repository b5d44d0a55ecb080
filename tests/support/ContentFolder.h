// Small content folders for the level and bot suites (test_levels_fixture.cpp): the real
// prefabs with scenes written by the test, in a fresh temporary folder.
#pragma once

#include <string>
#include <vector>

namespace app {
class Game;
}

namespace levels_test {
std::string MakeContent(const std::vector<std::string>& levels);
void RemoveContent(const std::string& dir);
std::string LevelText(const std::string& roadObjects, float length = 60, int children = 4);
// Lets a fresh bot play the loaded level until an end screen shows (two minutes at most).
void PlayToEndScreen(app::Game& game);
}  // namespace levels_test
