// What keys and gamepad buttons do beyond steering the crowd (the swipe detector reads
// the arrows itself): pause, the end screens' buttons, the sound switch, quitting.
#pragma once

namespace app {

class Game;

// Answers the frame's keys after the frame has run, paused or not.
void AnswerKeys(Game& game);

}  // namespace app
