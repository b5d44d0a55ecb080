// The headless runner: boots, plays the input (or the bot), stops as asked, reports.
#include "host/Simulate.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "host/InputPlayer.h"
#include "host/OfflineAudio.h"
#include "characters/Santa.h"
#include "crowd/Crowd.h"
#include "crowd/CrowdMovement.h"
#include "flow/StoredSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/Events.h"
#include "platform/core/Log.h"
#include "platform/files/Files.h"
#include "platform/widgets/Widgets.h"
#include "ui/CanvasMain.h"
#include "ui/InGameUI.h"
#include "ui/Tutorial.h"

namespace app {

using nlohmann::json;

namespace {

constexpr long kFramesPerSecond = 60;
constexpr long kAttemptCapFrames = 600 * kFramesPerSecond;

json ValueJson(const engine::EventValue& v) {
  return std::visit([](auto&& x) { return json(x); }, v);
}

// Every visible interface widget's box by object name. Where names repeat ("Label",
// "HeartsText"), each gets the shortest path ending in its name that no other visible
// widget shares ("fingerTrackingButton/Label").
json WidgetRects(const engine::Engine& e) {
  std::vector<engine::Widget*> all;
  e.FindObjectsOfType<engine::Widget>(all);
  std::vector<const engine::Widget*> shown;
  for (const engine::Widget* w : all) {
    if (!w->enabled()) continue;
    if (auto* t = dynamic_cast<const engine::Text*>(w); t && t->worldSpace) continue;
    // A button drawn by its own image is one widget on screen.
    if (dynamic_cast<const engine::Button*>(w) && w->gameObject().GetComponent<engine::Image>()) continue;
    shown.push_back(w);
  }
  auto suffix = [](const engine::Widget* w, int depth) {
    std::string key = w->gameObject().name();
    const engine::Transform* t = w->transform().parent();
    for (int d = 1; d < depth && t; ++d, t = t->parent()) key = t->gameObject().name() + "/" + key;
    return key;
  };
  json rects = json::object();
  for (const engine::Widget* w : shown) {
    std::string key;
    for (int depth = 1; depth < 64; ++depth) {
      key = suffix(w, depth);
      int same = 0;
      for (const engine::Widget* o : shown) same += suffix(o, depth) == key;
      if (same == 1 || suffix(w, depth + 1) == key) break;
    }
    engine::PixelRect r = w->ScreenRect();
    rects[key] = {r.x, r.y, r.w, r.h};
  }
  return rects;
}

}  // namespace

std::string WidgetRectsJson(const engine::Engine& e) { return WidgetRects(e).dump(); }

bool ReadInputFile(const std::string& path, std::string& text, std::string& error) {
  const std::string tooLarge = "larger than " + std::to_string(kInputMaxBytes >> 20) + " MiB";
  if (path != "-") {
    const std::string name = "input file " + engine::Printable(path) + ": ";
    engine::files::ReadResult r = engine::files::ReadRegular(path, kInputMaxBytes);
    switch (r.status) {
      case engine::files::ReadStatus::Read:
        text = std::move(r.text);
        return true;
      case engine::files::ReadStatus::Missing: error = name + "cannot read it (" + std::strerror(ENOENT) + ")"; break;
      case engine::files::ReadStatus::Unreadable: error = name + "cannot read it (" + r.cause + ")"; break;
      case engine::files::ReadStatus::NotRegular:
        error = name + "not a regular file" + (r.cause == "a folder" ? " (a folder)" : "");
        break;
      case engine::files::ReadStatus::TooLarge: error = name + tooLarge; break;
    }
    return false;
  }
  // Standard input: read one byte past the cap, so a stream that goes on is caught.
  text.assign(kInputMaxBytes + 1, '\0');
  size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(STDIN_FILENO, &text[got], text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::string("input file stdin: cannot read it (") + std::strerror(errno) + ")";
      return false;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (got > kInputMaxBytes) {
    error = "input file stdin: " + tooLarge;
    return false;
  }
  text.resize(got);
  return true;
}

bool LoadInputFile(const std::string& path, std::vector<engine::InputLine>& lines, std::string& error) {
  std::string text;
  if (!ReadInputFile(path, text, error)) return false;
  if (engine::ParseInputScript(text, lines, error)) return true;
  error = "input file " + (path == "-" ? std::string("stdin") : engine::Printable(path)) + ": " + error;
  return false;
}

// True for the interface root's objects and everything below them.
bool InInterface(const engine::GameObject& o) {
  for (const engine::Transform* t = &o.transform(); t; t = t->parent())
    if (t->gameObject().GetComponent<CanvasMain>()) return true;
  return false;
}

// A fingerprint of the world at the end of the run: every object's name, active flag
// and world pose, bit for bit, in creation order. Two runs that agree on it agree on
// every position the physics, the tweens and the seeded draws produced, which the
// summary above does not show. The interface is left out: it is reported under "ui",
// and its pops and popups are presentation that a replay may gain.
std::string SceneDigest(const engine::Engine& e) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a, 64 bits
  auto mix = [&h](const void* data, size_t n) {
    const unsigned char* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  };
  for (const std::unique_ptr<engine::GameObject>& o : e.objects()) {
    if (!o || o->isDestroyed() || InInterface(*o)) continue;
    mix(o->name().data(), o->name().size());
    const unsigned char active = o->activeSelf() ? 1 : 0;
    mix(&active, 1);
    const engine::Vector3 p = o->transform().position();
    const engine::Quaternion q = o->transform().rotation();
    const float pose[7] = {p.x, p.y, p.z, q.w, q.x, q.y, q.z};
    mix(pose, sizeof pose);
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

std::string ReportJson(Game& game, const std::string& outcome) {
  engine::Engine& e = game.eng();
  json j;
  j["scene"] = e.activeSceneIndex();
  j["outcome"] = outcome;
  j["frames"] = game.frame();
  j["seconds"] = static_cast<double>(game.frame()) / 60.0;
  json settings = json::object();
  for (const StoredSettings::Key& k : StoredSettings::kAll) settings[k.name] = StoredSettings::Read(e.settings, k);
  j["settings"] = settings;

  json crowd = nullptr;
  if (Crowd* c = e.FindObjectOfType<Crowd>()) {
    crowd = json::object();
    CrowdMovement* m = e.FindObjectOfType<CrowdMovement>();
    crowd["lane"] = m ? m->CurrentLane() : 1;
    engine::Vector3 p = c->transform().position();
    crowd["x"] = p.x;
    crowd["z"] = p.z;
    crowd["children"] = c->ChildCount();
    crowd["firstFloor"] = c->FirstFloorCount();
    crowd["secondFloor"] = c->SecondFloorCount();
    crowd["seatFloor"] = c->SantaPointFloor();
    crowd["withSanta"] = c->WithSanta();
    crowd["reachedFinal"] = c->ReachedFinal();
  }
  j["crowd"] = crowd;

  json santa = nullptr;
  if (Santa* s = e.FindObjectOfType<Santa>()) {
    santa = json::object();
    santa["state"] = s->StateName();
    santa["leftHand"] = s->LeftHandWeight();
    santa["rightHand"] = s->RightHandWeight();
  }
  j["santa"] = santa;

  json ui = json::object();
  CanvasMain* canvas = e.FindObjectOfType<CanvasMain>();
  ui["screen"] = canvas ? canvas->ScreenName() : std::string("in-game");
  UI::InGameUI* in = e.FindObjectOfType<UI::InGameUI>();
  ui["levelText"] = in ? in->LevelText() : std::string();
  ui["progressFill"] = in ? in->ProgressFill() : 0.0f;
  ui["heartsText"] = in ? in->HeartsText() : std::string();
  ui["vibrationIcon"] = in ? (in->VibrationIconOn() ? "on" : "off") : "on";
  ui["soundIcon"] = in ? (in->SoundIconOn() ? "on" : "off") : "on";
  Tutorial* t = e.FindObjectOfType<Tutorial>();
  ui["hint"] = t ? t->HintName() : std::string("none");
  ui["rects"] = WidgetRects(e);
  j["ui"] = ui;
  j["timeScale"] = e.time.timeScale;
  j["digest"] = SceneDigest(e);

  json events = json::array();
  for (const engine::Event& ev : e.events.events()) {
    json o;
    o["frame"] = ev.frame;
    o["type"] = std::string(ev.type);
    for (auto& [k, v] : ev.fields) o[std::string(k)] = ValueJson(v);
    events.push_back(std::move(o));
  }
  j["events"] = std::move(events);
  // Only when the record was cut, so a whole record reads as before.
  if (e.events.dropped() > 0) j["events_dropped"] = e.events.dropped();
  json log = json::array();
  for (const engine::LogLine& l : e.log.lines())
    log.push_back({{"frame", l.frame}, {"level", engine::LogLevelName(l.level)}, {"text", l.text}});
  j["log"] = std::move(log);
  // A name from outside (a data folder's path in a log line) may not be UTF-8: shown
  // replaced rather than ending the run.
  return j.dump(2, ' ', false, json::error_handler_t::replace);
}

int RunSimulate(const SimulateOptions& o, std::ostream& out, std::ostream& err) {
  std::vector<engine::InputLine> lines;
  if (!o.inputFile.empty()) {
    std::string error;
    if (!LoadInputFile(o.inputFile, lines, error)) {
      err << "parade: " << error << "\n";
      return 2;
    }
  }
  std::string error;
  // A path that cannot be written is refused before the run, not after it.
  if (!o.audioOut.empty() && !engine::files::CheckReplaceable(o.audioOut, error)) {
    err << "parade: " << error << "\n";
    return 2;
  }
  Game game;
  GameOptions g = o.game;
  g.renderAudio = !o.audioOut.empty();
  if (!game.Boot(g, error)) {
    err << "parade: " << error << "\n";
    return 2;
  }
  std::unique_ptr<OfflineAudio> audio;
  if (!o.audioOut.empty()) {
    audio = std::make_unique<OfflineAudio>(o.seconds > 0 ? o.seconds : 120);
    game.eng().audio().SetOutput(audio.get());
  }
  InputPlayer player(std::move(lines));
  Autopilot* bot = o.autopilot;

  const long secondsFrames = o.seconds >= 0 ? static_cast<long>(o.seconds * 60.0 + 0.5) : -1;
  std::string outcome = "running";
  Game::Screen lastScreen = game.screen();
  long endShownAt = -1;     // frame the current end screen appeared
  long firstEndAt = -1;
  int endScreens = 0;
  long attemptStart = 0;
  // Counted by the engine, not through the event record: that one stops at its cap.
  long seenLoads = game.eng().sceneLoads();
  bool pressed = false;

  for (;;) {
    long f = game.frame();
    if (secondsFrames >= 0 && f >= secondsFrames) break;
    if (o.untilEnd && firstEndAt >= 0 && f >= firstEndAt + 3 * kFramesPerSecond) break;
    if (f - attemptStart >= kAttemptCapFrames) break;
    if (secondsFrames < 0 && !o.untilEnd && o.levels < 0 && f >= kAttemptCapFrames) break;

    if (!player.BeforeFrame(game, f)) break;
    if (bot && lastScreen == Game::Screen::InGame) bot->BeforeFrame(game);
    // With --levels the end screen's button is pressed a second after it shows.
    if (o.levels > 0 && endShownAt >= 0 && !pressed && f >= endShownAt + kFramesPerSecond) {
      pressed = true;
      game.Click(lastScreen == Game::Screen::Win ? "nextLevelButton" : "restartLevelButton");
    }
    game.Frame();
    // A level refused on the way in (NEXT onto a broken scene) ends the run: the old
    // scene would show its end screen forever.
    if (!game.eng().loadError().empty()) {
      game.Quit();
      err << "parade: " << game.eng().loadError() << "\n";
      return 2;
    }
    // A second Escape on the pause screen quits, as on the desktop.
    if (game.eng().quitRequested) break;

    // A new scene is a new level attempt.
    for (; seenLoads < game.eng().sceneLoads(); ++seenLoads) {
      attemptStart = game.frame();
      outcome = "running";
      endShownAt = -1;
      pressed = false;
      if (bot) bot->OnSceneLoaded();
    }
    Game::Screen s = game.screen();
    if (s != lastScreen && s != Game::Screen::InGame) {
      outcome = s == Game::Screen::Win ? "won" : "lost";
      endShownAt = game.frame();
      if (firstEndAt < 0) firstEndAt = game.frame();
      ++endScreens;
    }
    lastScreen = s;
    if (o.levels > 0 && endScreens >= o.levels) break;
  }
  // The quit first: the report shows what it stored.
  game.Quit();
  const engine::Settings& stored = game.eng().settings;
  const int untold = stored.failedSaves() - static_cast<int>(stored.saveErrors().size());
  if (untold > 0)
    game.eng().log.Write(engine::LogLevel::Warning,
                         "could not save settings " + std::to_string(untold) + " more times, for the causes above");
  out << ReportJson(game, outcome) << "\n";
  if (audio) {
    game.eng().audio().SetOutput(nullptr);
    if (!WriteWav(o.audioOut, audio->samples(), error)) {
      err << "parade: " << error << "\n";
      return 2;
    }
  }
  if (stored.failedSaves() > 0) {
    err << "parade: " << stored.failedSaves() << " saves of the settings failed ("
        << engine::Printable(stored.saveErrors().front()) << ")\n";
    return 3;
  }
  return 0;
}

}  // namespace app
