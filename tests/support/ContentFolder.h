// Content folders on disk for the suites that boot a whole Game: the real prefabs with
// scenes written by the test, in a fresh temporary folder. (LevelSceneText.h gives a
// level's scene text for a TestGame instead.)
#pragma once

#include <string>
#include <vector>

namespace app {
class Game;
}

namespace content_folder {
std::string MakeContent(const std::vector<std::string>& levels);
void RemoveContent(const std::string& dir);
std::string LevelText(const std::string& roadObjects, float length = 60, int children = 4);
// Lets a fresh bot play the loaded level until an end screen shows (two minutes at most).
void PlayToEndScreen(app::Game& game);
}  // namespace content_folder
