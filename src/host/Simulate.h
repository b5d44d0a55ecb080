// `parade simulate`: the game headless in frames of 1/60 s, reported as one JSON object.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "host/Autopilot.h"
#include "host/Game.h"
#include "platform/core/Input.h"

namespace app {

struct SimulateOptions {
  GameOptions game;
  std::string inputFile;  // "-" reads stdin
  double seconds = -1;
  bool untilEnd = false;
  int levels = -1;
  Autopilot* autopilot = nullptr;  // --autoplay: plays in the player's place
  std::string audioOut;  // --audio-out FILE.wav: the run's mix, rendered offline
};

// Returns the exit code: 0 on a finished run, 2 on bad arguments, content, input or an
// output that cannot be written, 3 when a save of the settings failed during the run.
int RunSimulate(const SimulateOptions& options, std::ostream& out, std::ostream& err);

// The report of a game as it stands (the JSON object of `simulate`), given the
// outcome of the last level attempt ("won", "lost", "running").
std::string ReportJson(Game& game, const std::string& outcome);

// Every visible interface widget's box on the engine's screen, by object name, as a
// JSON object of [x, y, w, h] in pixels with the origin at the bottom-left.
std::string WidgetRectsJson(const engine::Engine& e);

// Input files are a few hundred lines; past this it is not one.
constexpr size_t kInputMaxBytes = size_t{16} << 20;

// Reads an input file (or stdin for "-"): a regular file under the size cap. False
// with a one-line message naming the file.
bool ReadInputFile(const std::string& path, std::string& text, std::string& error);
// Reads and parses an input file; a refusal names the file and the line.
bool LoadInputFile(const std::string& path, std::vector<engine::InputLine>& lines, std::string& error);

}  // namespace app
