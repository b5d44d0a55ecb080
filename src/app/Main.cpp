// The `parade` program: play, simulate, screenshot, validate.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#ifdef PARADE_HAS_RENDER
#include <SDL.h>
#endif
#include <iostream>

#include "app/AppCommands.h"
#include "players/Bot.h"
#include "players/HeadlessDemo.h"
#include "host/Simulate.h"
#include "checks/Validate.h"
#include "platform/core/Log.h"

namespace {
// Where a player's progress lives when no --data-dir is given.
std::string DefaultDataDir() {
#ifdef PARADE_HAS_RENDER
  // SDL_GetPrefPath hands over a buffer that the caller must free, so the text is copied into a
  // std::string before SDL_free. A null result falls through to the environment variables below.
  if (char* p = SDL_GetPrefPath("PresentParade", "PresentParade")) {
    std::string dir(p);
    SDL_free(p);
    // SDL ends the path with a separator. Dropping the slash gives this result the same form as
    // the fallbacks, which return none.
    if (!dir.empty() && dir.back() == '/') dir.pop_back();
    return dir;
  }
#endif
  // The same place SDL picks on Linux, so builds with and without the renderer find the same
  // stored progress there.
  if (const char* x = std::getenv("XDG_DATA_HOME")) return std::string(x) + "/PresentParade/PresentParade";
  if (const char* h = std::getenv("HOME")) return std::string(h) + "/.local/share/PresentParade/PresentParade";
  // With neither variable set the folder is relative, so it depends on the directory the program
  // is started from.
  return "parade-data";
}

#ifndef PARADE_HAS_RENDER
// A build without the renderer still plays: the bot runs the level headless.
int PlayWithoutRenderer(const app::PlayOptions& o) {
  std::cout << "parade: built without the renderer; playing a headless demo instead\n";
  app::Game game;
  app::GameOptions g = o.game;
  g.headless = true;
  std::string error;
  if (!game.Boot(g, error)) {
    std::cerr << "parade: " << error << "\n";
    return 2;
  }
  // The order matters: Boot comes first because it can fail and return, and the settings must be
  // held in memory before PlayDemo runs its first frame.
  game.eng().settings.KeepInMemory();  // a demo changes none of the player's progress
  app::DemoSummary s = app::PlayDemo(game);
  std::cout << "level " << s.level << ": " << s.outcome << ", hearts earned " << s.hearts << ", " << s.seconds
            << " s\n";
  return 0;
}
#endif

// Reads "WxH" into w and h. Both are written only on success, so a rejected text leaves the
// caller's defaults as they were.
bool ParseSize(const std::string& s, int& w, int& h) {
  int a = 0, b = 0;
  char x = 0, extra = 0;
  // The fourth conversion exists to catch trailing text: "540x960" converts three items and
  // passes, "540x960p" converts four and "540x" two, and both fail.
  if (std::sscanf(s.c_str(), "%d%c%d%c", &a, &x, &b, &extra) != 3 || (x != 'x' && x != 'X')) return false;
  if (a < 16 || b < 16 || a > 16384 || b > 16384) return false;
  w = a;
  h = b;
  return true;
}
}  // namespace

// The option structs are bound to the parser by reference, so parsing fills them in place. After
// that come the checks that need more than one option or a range, then one Run function whose
// result becomes the exit code. Errors found here return 2.
int main(int argc, char** argv) {
  CLI::App cli{"Present Parade: swipe a crowd of children carrying Santa past the gift shelves."};
  // No subcommand at all is allowed and ends in the play branch at the bottom. Options such as
  // --size belong to a subcommand, so a bare `parade` runs with the defaults.
  cli.require_subcommand(0, 1);

  app::PlayOptions play;
  app::SimulateOptions sim;
  app::ScreenshotOptions shot;
  app::ValidateOptions validate;
  // Sizes stay text until after the parse; an empty string means the option was not given and the
  // struct's default holds.
  std::string playSize, simScreen, shotSize;

  // The parser keeps references to the fields of g, so the struct passed in must live until
  // cli.parse has run.
  auto common = [&](CLI::App* c, app::GameOptions& g) {
    c->add_option("--data-dir", g.dataDir, "folder of the stored settings (settings.json)");
    c->add_option("--content", g.contentDir, "content folder (default: content/)");
    c->add_option("--seed", g.seed, "random seed");
    c->add_flag("--debug", g.debugTools, "show the debug finger button");
  };

  CLI::App* playCmd = cli.add_subcommand("play", "play the game in a window (the default)");
  common(playCmd, play.game);
  playCmd->add_option("--size", playSize, "window size WxH (default 540x960)");
  playCmd->add_option("--font", play.font, "font file for the interface");
  playCmd->add_flag("--autoplay", play.autoplay, "let the bot play (demo mode)");
  playCmd->add_option("--reports", play.game.reportsFile, "append the level reports to FILE as JSON lines");
  playCmd->add_option("--quit-after-frames", play.quitAfterFrames,
                      "quit after N presented frames, saying when the first one was (launch timing)");
  playCmd->add_flag("--watch", play.watch, "reload the open level when a file of the content folder changes");

  CLI::App* simCmd = cli.add_subcommand("simulate", "run the game headless and print a JSON report");
  common(simCmd, sim.game);
  // The returned option pointer is kept because it later tells whether the user gave the option,
  // which the value alone cannot.
  auto* simScene = simCmd->add_option("--scene", sim.game.scene, "build index to load after the bootstrap");
  simCmd->add_option("--input", sim.inputFile, "input file, or - for stdin");
  auto* secs = simCmd->add_option("--seconds", sim.seconds, "seconds of frames to run");
  auto* until = simCmd->add_flag("--until-end", sim.untilEnd, "stop 3 s after the first end screen");
  auto* levels = simCmd->add_option("--levels", sim.levels, "stop after K end screens");
  // Together with the next line this covers all three pairs, so a run takes at most one of
  // --seconds, --until-end and --levels.
  secs->excludes(until)->excludes(levels);
  until->excludes(levels);
  // A local flag, since the simulate options carry a pointer to a bot and not a bool.
  bool simAutoplay = false;
  simCmd->add_flag("--autoplay", simAutoplay, "let the bot play");
  simCmd->add_option("--screen", simScreen, "screen size WxH in pixels (default 1080x1920)");
  simCmd->add_option("--audio-out", sim.audioOut, "write the run's sound to FILE.wav (16-bit, 44.1 kHz)");

  CLI::App* shotCmd = cli.add_subcommand("screenshot", "render a scene to a PNG");
  common(shotCmd, shot.game);
  shotCmd->add_option("--out", shot.out, "PNG file to write")->required();
  shotCmd->add_option("--at", shot.at, "seconds of play before the picture");
  auto* shotScene = shotCmd->add_option("--scene", shot.game.scene, "build index to load after the bootstrap");
  shotCmd->add_option("--input", shot.inputFile, "input file played before the picture");
  shotCmd->add_option("--size", shotSize, "picture size WxH (default 540x960)");
  shotCmd->add_option("--font", shot.font, "font file for the interface");
  shotCmd->add_flag("--autoplay", shot.autoplay, "let the bot play");

  app::IconOptions icon;
  CLI::App* iconCmd = cli.add_subcommand("icon", "draw the program's icon into a PNG");
  iconCmd->add_option("--out", icon.out, "PNG file to write")->required();
  iconCmd->add_option("--size", icon.size, "width and height in pixels (default 256)");

  CLI::App* valCmd = cli.add_subcommand("validate", "check every scene and play every level with the bot");
  valCmd->add_option("--content", validate.contentDir, "content folder (default: content/)");
  auto* human = valCmd->add_option("--human", validate.humanRuns, "also play each level N times with the human-like bot");
  valCmd->add_flag("--json", validate.json, "print the table as one JSON array");
  auto* band = valCmd->add_flag("--band", validate.band, "with --human: also a careless and a careful player");
  auto* valJobs = valCmd->add_option("--jobs", validate.jobs, "worker processes for the human runs (default: one a processor)");

  app::MapOptions map;
  CLI::App* mapCmd = cli.add_subcommand("map", "draw a top-down plan of a level to a PNG");
  mapCmd->add_option("--scene", map.scene, "build index of the level (default 1)");
  mapCmd->add_option("--out", map.out, "PNG file to write")->required();
  mapCmd->add_option("--content", map.contentDir, "content folder (default: content/)");

  try {
    // CLI11 reports help requests as exceptions too, and they derive from ParseError. Their
    // handlers must therefore stand before the general one, or --help would be printed as an
    // error.
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    // One line naming what is wrong; `parade --help` lists the rest.
    std::cerr << "parade: " << engine::Printable(e.what()) << "\n";
    return 2;
  }
  // An unset --scene is -1 inside; a negative one given is no build index.
  for (CLI::Option* scene : {simScene, shotScene})
    if (*scene && (scene == simScene ? sim.game.scene : shot.game.scene) < 0) {
      // The option tests true only when it was given, so the unset -1 passes while a typed
      // `--scene -1` is refused.
      std::cerr << "parade: --scene must be a build index (0 or more)\n";
      return 2;
    }

  // At most one subcommand can have been parsed, so the order of these blocks does not matter.
  if (*simCmd) {
    if (!simScreen.empty() && !ParseSize(simScreen, sim.game.screenW, sim.game.screenH)) {
      std::cerr << "parade: --screen must be WxH, for example 1080x1920\n";
      return 2;
    }
    // Written so that NaN fails it too.
    if (*secs && !(sim.seconds >= 0 && sim.seconds <= 1e6)) {
      std::cerr << "parade: --seconds must be between 0 and 1000000\n";
      return 2;
    }
    if (*levels && sim.levels < 1) {
      std::cerr << "parade: --levels must be at least 1\n";
      return 2;
    }
    // The bot lives on this stack frame and sim holds only its address, which stays valid until
    // RunSimulate returns.
    app::Bot bot;
    if (simAutoplay) sim.autopilot = &bot;
    return app::RunSimulate(sim, std::cout, std::cerr);
  }
  if (*valCmd) {
    if (*human && (validate.humanRuns < 1 || validate.humanRuns > 10000)) {
      std::cerr << "parade: --human must be between 1 and 10000\n";
      return 2;
    }
    if (*band && !*human) {
      std::cerr << "parade: --band needs --human N\n";
      return 2;
    }
    if (*valJobs && (validate.jobs < 1 || validate.jobs > 256)) {
      std::cerr << "parade: --jobs must be between 1 and 256\n";
      return 2;
    }
    return app::RunValidate(validate, std::cout, std::cerr);
  }
  if (*mapCmd) {
#ifdef PARADE_HAS_RENDER
    return app::RunMap(map);
#else
    // The subcommand is registered in every build, so here the user gets this reason and not a
    // complaint about an unknown argument.
    std::cerr << "parade: map writes PNGs through the renderer's writer; this build has none\n";
    return 2;
#endif
  }
  if (*shotCmd) {
    // Checked ahead of the build switch, so a malformed size gets the same message with or without
    // the renderer.
    if (!shotSize.empty() && !ParseSize(shotSize, shot.width, shot.height)) {
      std::cerr << "parade: --size must be WxH, for example 540x960\n";
      return 2;
    }
#ifdef PARADE_HAS_RENDER
    return app::RunScreenshot(shot);
#else
    std::cerr << "parade: screenshot needs the renderer; this build has none\n";
    return 2;
#endif
  }
  if (*iconCmd) {
#ifdef PARADE_HAS_RENDER
    // The range of --size is checked inside RunIcon, not here.
    return app::RunIcon(icon);
#else
    std::cerr << "parade: icon needs the renderer; this build has none\n";
    return 2;
#endif
  }
  // Reached by `play` and by no subcommand. Only this path fills in the default folder, which also
  // makes RunPlay's folder lock apply when no --data-dir was given; simulate and screenshot pass
  // an empty one on.
  if (play.game.dataDir.empty()) play.game.dataDir = DefaultDataDir();
  if (!playSize.empty() && !ParseSize(playSize, play.width, play.height)) {
    std::cerr << "parade: --size must be WxH, for example 540x960\n";
    return 2;
  }
#ifdef PARADE_HAS_RENDER
  return app::RunPlay(play);
#else
  return PlayWithoutRenderer(play);
#endif
}
