// The `parade` subcommands that need a window or GL (built in src/app/).
#pragma once

#include <string>

#include "host/Game.h"

namespace app {

struct PlayOptions {
  GameOptions game;
  int width = 540, height = 960;
  std::string font;
  bool autoplay = false;
  int quitAfterFrames = 0;  // > 0: quit once that many frames were presented (launch timing)
  bool watch = false;  // reload the open level when a content file changes
};

struct ScreenshotOptions {
  GameOptions game;
  std::string out;
  double at = 0;             // seconds of frames before the picture
  std::string inputFile;
  int width = 540, height = 960;
  std::string font;
  bool autoplay = false;
};

struct MapOptions {
  std::string contentDir;
  int scene = 1;
  std::string out;
};

struct IconOptions {
  std::string out;
  int size = 256;  // pixels, square
};

// Each returns the process exit code (0 ok, 2 bad arguments, content or input).
int RunPlay(const PlayOptions& options);
int RunScreenshot(const ScreenshotOptions& options);
int RunMap(const MapOptions& options);
int RunIcon(const IconOptions& options);

}  // namespace app
