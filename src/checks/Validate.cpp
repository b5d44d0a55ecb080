// Checks the whole build and proves each level can be won by the bot.
#include "checks/Validate.h"

#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <vector>

#include "players/Bot.h"
#include "host/ContentDir.h"
#include "host/Game.h"
#include "players/HumanRuns.h"
#include "players/HumanScript.h"
#include "host/InputPlayer.h"
#include "checks/RoadChecks.h"
#include "checks/RoadStretches.h"
#include "crowd/Crowd.h"
#include "flow/GlobalManager.h"
#include "flow/GameTypes.h"
#include "flow/Sounds.h"
#include "flow/StoredSettings.h"
#include "platform/audio/Audio.h"
#include "ui/InGameUI.h"

namespace app {

namespace {

constexpr long kFramesPerSecond = 60;
// As `simulate`: an attempt is given up after this many frames.
constexpr long kAttemptCapFrames = 600 * kFramesPerSecond;
// After the end screen, time for the finale's hearts to reach the counter.
constexpr long kAfterEndFrames = 3 * kFramesPerSecond;

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  std::string f = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = f.find_last_of('.');
  return dot == std::string::npos ? f : f.substr(0, dot);
}

// A data dir of its own for one level, removed when the level has been played.
class ScratchDir {
 public:
  ScratchDir() {
    char pattern[] = "/tmp/parade-validate-XXXXXX";
    if (char* made = ::mkdtemp(pattern)) path_ = made;
  }
  ~ScratchDir() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

struct LevelRow {
  int level = 0;
  std::string name;
  bool ended = false, won = false;
  float progress = 0;
  int hearts = 0;
  int children = 0;
  int hints = 0;         // tutorial hints shown (one per step)
  double gameSeconds = 0;
  std::string error;
  // The road checks: a refusal stops the level before it is played.
  std::vector<road::Finding> findings;
  bool refused = false;
  std::vector<engine::Event> swipes;  // as the detector recognised them
  std::vector<road::Piece> pieces;    // the road's objects as the level starts
  // The scripted player's run of the same level (the bot's swipes, quick doubles).
  std::string scripted;
  int doubles = 0;
  bool scriptedWon = false;
};

int CountHints(Game& game) {
  int n = 0;
  for (const engine::Event& ev : game.eng().events.events()) {
    if (ev.type != "hint") continue;
    const engine::EventValue* v = ev.Get("name");
    if (v && std::holds_alternative<std::string>(*v) && std::get<std::string>(*v) != "none") ++n;
  }
  return n;
}

// Plays one level from a fresh store, as a first-time player would meet it (so the
// tutorial levels run their steps), with the bot on the pointer, or with the input
// lines of `script` (a scripted player, who meets no road checks).
LevelRow PlayLevel(const std::string& contentDir, int index, const std::string& file,
                   const std::string* script = nullptr) {
  LevelRow row;
  row.level = index;
  row.name = BaseName(file);
  ScratchDir data;
  if (data.path().empty()) {
    row.error = "cannot make a scratch data dir";
    return row;
  }
  Game game;
  GameOptions o;
  o.contentDir = contentDir;
  o.dataDir = data.path();
  o.scene = index;
  std::string error;
  if (!game.Boot(o, error)) {
    row.error = error;
    return row;
  }
  std::vector<engine::InputLine> lines;
  if (script && !engine::ParseInputScript(*script, lines, row.error)) return row;
  InputPlayer player(std::move(lines));
  Bot bot;
  bot.OnSceneLoaded();
  road::Geometry geometry;
  std::vector<road::Item> items;
  road::CrowdTrace trace;
  long endAt = -1;
  for (long f = 0; f < kAttemptCapFrames; ++f) {
    if (endAt >= 0 && f >= endAt + kAfterEndFrames) break;
    if (script) player.BeforeFrame(game, f);
    else if (endAt < 0) bot.BeforeFrame(game);
    game.Frame();
    if (f == 0 && !script) {
      // After the first frame the crowd has its floors and the shelves their gifts.
      if (!road::ReadGeometry(game.eng(), geometry, row.error)) return row;
      items = road::ReadItems(game.eng(), geometry);
      row.pieces = road::ReadPieces(game.eng());
      row.findings = road::CheckFairness(geometry, items);
      for (const road::Finding& x : row.findings) row.refused = row.refused || x.refusal;
      if (row.refused) return row;
    }
    if (endAt >= 0) continue;
    // The bot plays one attempt: a scene load here would be a restart or the next level.
    if (game.eng().activeSceneIndex() != index) break;
    if (Crowd* c = game.eng().FindObjectOfType<Crowd>())
      trace.Record(c->transform().position().z + geometry.santaZOffset, c->ChildCount());
    row.gameSeconds += game.eng().time.deltaTime;
    const Game::Screen s = game.screen();
    if (s == Game::Screen::InGame) continue;
    endAt = f;
    row.ended = true;
    row.won = s == Game::Screen::Win;
    if (Crowd* c = game.eng().FindObjectOfType<Crowd>()) row.children = c->ChildCount();
  }
  // The in-game screen is hidden at the end, but its bar keeps the level's progress.
  std::vector<UI::InGameUI*> screens;
  game.eng().FindObjectsOfType(screens);
  if (!screens.empty()) row.progress = screens.front()->ProgressFill();
  row.hearts = StoredSettings::Read(game.eng().settings, StoredSettings::kHearts);
  row.hints = CountHints(game);
  for (const engine::Event& ev : game.eng().events.events())
    if (ev.type == "swipe") row.swipes.push_back(ev);
  if (script) return row;
  for (road::Finding& x : road::CheckReach(geometry, items, trace)) row.findings.push_back(std::move(x));
  return row;
}

// The loader's guarantees, scene by scene, each in a scratch engine.
std::string CheckScene(const engine::Content& content, const engine::Registry& registry, int index) {
  engine::Engine scratch(registry);
  scratch.SetContent(const_cast<engine::Content*>(&content));
  engine::SceneFile scene;
  std::string err;
  std::vector<engine::GameObject*> created;
  scratch.BeginBuild();
  if (!content.ParseScene(index, scene, err) || !content.BuildScene(scratch, scene, created, err)) return err;
  // The bootstrap only boots through its GlobalManager: without one no level ever loads.
  if (index == 0) {
    bool manager = false;
    for (engine::GameObject* go : created) manager = manager || (go->activeInHierarchy() && go->GetComponent<GlobalManager>());
    if (!manager) return "the bootstrap scene has no active GlobalManager, so no level would load";
  }
  return "";
}

// Every sound file parses and every effect the game plays has its file. A content
// folder without sounds/ is a silent game, not a broken one.
std::string CheckSounds(const std::string& dir) {
  const std::string folder = dir + "/sounds";
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return "";
  engine::EventLog events;
  engine::Audio audio(events);
  std::string error;
  if (!audio.Load(folder, false, error)) return error;
  for (const char* name : Sounds::kAll)
    if (!audio.Has(name)) return folder + ": no " + name + ".json for the game's \"" + name + "\" sound";
  return "";
}

const char* ResultName(const LevelRow& r) {
  if (r.refused) return "refused";
  if (!r.error.empty()) return "error";
  return !r.ended ? "running" : r.won ? "won" : "lost";
}

// The bot's swipes again, as a quick player makes them: two lanes in a third of a
// second. Won only if every one of its swipes was recognised too.
void PlayScripted(const std::string& dir, const std::string& file, LevelRow& r, std::ostream& err) {
  const HumanScriptResult script = HumanScript(r.swipes);
  const LevelRow h = PlayLevel(dir, r.level, file, &script.input);
  r.doubles = script.doubles;
  r.scripted = ResultName(h);
  r.scriptedWon = h.error.empty() && h.won;
  if (!h.error.empty()) err << "parade: level " << r.level << ": scripted player: " << h.error << "\n";
  if (h.error.empty() && static_cast<int>(h.swipes.size()) != script.swipes) {
    err << "parade: level " << r.level << ": the scripted player's detector recognised " << h.swipes.size()
        << " of " << script.swipes << " swipes\n";
    r.scripted = "missed";
    r.scriptedWon = false;
  }
}

// Whether a row has figures: a refused or unplayable level has none.
bool Played(const LevelRow& r) { return r.error.empty() && !r.refused; }

// The human-like runs of every level row (empty when not asked for), and with --band
// those of the careless and the careful player.
struct HumanColumns {
  std::vector<HumanSummary> usual, careless, careful;
};

void PrintTable(const std::vector<LevelRow>& rows, const HumanColumns& columns, bool allWon, int warnings,
                std::ostream& out) {
  const std::vector<HumanSummary>& humans = columns.usual;
  const bool band = !columns.careless.empty();
  char buf[320];
  std::snprintf(buf, sizeof buf, "%-5s %-24s %-7s %8s %6s %8s %8s %5s %-8s %7s", "level", "scene", "result",
                "progress", "hearts", "children", "seconds", "hints", "scripted", "doubles");
  out << buf;
  if (!humans.empty()) {
    std::snprintf(buf, sizeof buf, " %9s %11s %10s", "human-won", "95%", "human-kids");
    out << buf;
    if (band) {
      std::snprintf(buf, sizeof buf, " %8s %7s", "careless", "careful");
      out << buf;
    }
  }
  out << "\n";
  for (size_t k = 0; k < rows.size(); ++k) {
    const LevelRow& r = rows[k];
    if (!Played(r)) {
      std::snprintf(buf, sizeof buf, "%-5d %-24s %-7s\n", r.level, r.name.c_str(), ResultName(r));
      out << buf;
      continue;
    }
    std::snprintf(buf, sizeof buf, "%-5d %-24s %-7s %8.2f %6d %8d %8.1f %5d %-8s %7d", r.level, r.name.c_str(),
                  ResultName(r), r.progress, r.hearts, r.children, r.gameSeconds, r.hints, r.scripted.c_str(),
                  r.doubles);
    out << buf;
    if (!humans.empty() && humans[k].error.empty()) {
      std::snprintf(buf, sizeof buf, " %9.2f   %.2f-%.2f %10.1f", humans[k].wonShare, humans[k].wonLow,
                    humans[k].wonHigh, humans[k].meanChildren);
      out << buf;
      if (band) {
        std::snprintf(buf, sizeof buf, " %8.2f %7.2f", columns.careless[k].wonShare, columns.careful[k].wonShare);
        out << buf;
      }
    }
    out << "\n";
  }
  out << (allWon ? "all levels won" : "not every level was won");
  if (warnings > 0) out << ", " << warnings << (warnings == 1 ? " warning" : " warnings");
  out << "\n";
}

// To `perUnit` steps a unit, as the nearest double to the decimal (1478 / 100, not 1478 * 0.01).
double Round(double x, double perUnit) { return std::round(x * perUnit) / perUnit; }

void PrintJson(const std::vector<LevelRow>& rows, const HumanColumns& columns, std::ostream& out) {
  const std::vector<HumanSummary>& humans = columns.usual;
  const bool band = !columns.careless.empty();
  nlohmann::ordered_json all = nlohmann::ordered_json::array();
  for (size_t k = 0; k < rows.size(); ++k) {
    const LevelRow& r = rows[k];
    nlohmann::ordered_json j;
    j["level"] = r.level;
    j["scene"] = r.name;
    j["result"] = ResultName(r);
    const bool played = Played(r);
    j["progress"] = played ? nlohmann::ordered_json(Round(r.progress, 100)) : nullptr;
    j["hearts"] = played ? nlohmann::ordered_json(r.hearts) : nullptr;
    j["children"] = played ? nlohmann::ordered_json(r.children) : nullptr;
    j["seconds"] = played ? nlohmann::ordered_json(Round(r.gameSeconds, 100)) : nullptr;
    j["hints"] = played ? nlohmann::ordered_json(r.hints) : nullptr;
    j["scripted"] = played ? nlohmann::ordered_json(r.scripted) : nullptr;
    j["doubles"] = played ? nlohmann::ordered_json(r.doubles) : nullptr;
    if (!humans.empty()) {
      const bool measured = played && humans[k].error.empty();
      j["human_won_share"] = measured ? nlohmann::ordered_json(humans[k].wonShare) : nullptr;
      j["human_children"] = measured ? nlohmann::ordered_json(Round(humans[k].meanChildren, 100)) : nullptr;
      j["human_won_ci"] = measured ? nlohmann::ordered_json::array({Round(humans[k].wonLow, 10000),
                                                                   Round(humans[k].wonHigh, 10000)})
                                   : nlohmann::ordered_json(nullptr);
      j["human_outcomes"] = measured ? nlohmann::ordered_json(humans[k].outcomes) : nullptr;
      if (band) {
        const bool both = measured && columns.careless[k].error.empty() && columns.careful[k].error.empty();
        j["human_won_share_careless"] = both ? nlohmann::ordered_json(columns.careless[k].wonShare) : nullptr;
        j["human_won_share_careful"] = both ? nlohmann::ordered_json(columns.careful[k].wonShare) : nullptr;
      }
    }
    all.push_back(std::move(j));
  }
  out << all.dump(2) << "\n";
}

}  // namespace

int RunValidate(const ValidateOptions& o, std::ostream& out, std::ostream& err) {
  std::string dir, error;
  engine::Content content;
  if (!FindContentDir(o.contentDir, dir, error) || !content.Open(dir, error)) {
    err << "parade: content: " << error << "\n";
    return 2;
  }
  engine::Registry registry;
  RegisterGameTypes(registry);
  const std::string soundProblem = CheckSounds(dir);
  if (!soundProblem.empty()) {
    err << "parade: refused: " << soundProblem << "\n";
    return 1;
  }

  std::vector<bool> refused(content.sceneCount(), false);
  int refusals = 0;
  for (int i = 0; i < content.sceneCount(); ++i) {
    const std::string why = CheckScene(content, registry, i);
    if (why.empty()) continue;
    err << "parade: refused: scene " << i << ": " << why << "\n";
    refused[i] = true;
    ++refusals;
  }
  if (content.sceneCount() < 2) {
    err << "parade: the build has no level after the bootstrap scene\n";
    return 1;
  }
  // The bootstrap loads the first level; without it nothing can be played.
  if (refused[0]) return 1;

  bool allWon = refusals == 0;
  int warnings = 0;
  std::vector<LevelRow> rows;
  std::vector<int> played;  // levels the human-like bot plays too
  for (int i = 1; i < content.sceneCount(); ++i) {
    LevelRow r;
    if (refused[i]) {
      r.level = i;
      r.name = BaseName(content.buildList()[i]);
      r.refused = true;
    } else {
      r = PlayLevel(dir, i, content.buildList()[i]);
      for (const road::Finding& x : r.findings) {
        err << "parade: " << (x.refusal ? "refused: scene " : "warning: level ") << i << ": " << x.text << "\n";
        warnings += x.refusal ? 0 : 1;
      }
      if (!r.error.empty()) err << "parade: level " << i << ": " << r.error << "\n";
      else if (!r.refused) played.push_back(i);
      if (Played(r)) PlayScripted(dir, content.buildList()[i], r, err);
    }
    allWon = allWon && Played(r) && r.won && r.scriptedWon;
    rows.push_back(std::move(r));
  }
  {
    std::vector<std::vector<road::Piece>> roads;
    for (const LevelRow& r : rows) roads.push_back(r.pieces);
    for (const road::SharedStretch& x : road::FindSharedStretches(roads)) {
      char at[96];
      std::snprintf(at, sizeof at, " (%d objects from z %.1f, at z %.1f there)", road::kStretchPieces, x.z, x.otherZ);
      err << "parade: warning: level " << x.level << " repeats a stretch of level " << x.other << "'s road" << at
          << "\n";
      ++warnings;
    }
  }
  HumanColumns humans;
  // One column of human runs by a player of this profile, a row per level.
  auto measure = [&](const HumanProfile& profile, const char* who, std::vector<HumanSummary>& column) {
    const std::vector<HumanSummary> measured = PlayHumanRuns(dir, played, o.humanRuns, profile, o.jobs);
    column.resize(rows.size());
    for (size_t k = 0; k < played.size(); ++k) {
      column[static_cast<size_t>(played[k] - 1)] = measured[k];
      if (!measured[k].error.empty())
        err << "parade: level " << played[k] << ": " << who << " runs: " << measured[k].error << "\n";
    }
  };
  if (o.humanRuns > 0) {
    measure(HumanProfile(), "human", humans.usual);
    if (o.band) {
      measure(CarelessProfile(), "careless human", humans.careless);
      measure(CarefulProfile(), "careful human", humans.careful);
    }
  }
  if (o.json) PrintJson(rows, humans, out);
  else PrintTable(rows, humans, allWon, warnings, out);
  return allWon ? 0 : 1;
}

int RunValidate(const std::string& contentDir, std::ostream& out, std::ostream& err) {
  ValidateOptions o;
  o.contentDir = contentDir;
  return RunValidate(o, out, err);
}

}  // namespace app
