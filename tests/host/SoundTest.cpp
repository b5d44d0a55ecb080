// The game's sound, headless: every moment of play starts its effect in the frame of
// its event, and the offline mix of a real level is heard where the pickups are,
// stays under full scale and is the same bytes for the same seed and input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "players/Bot.h"
#include "host/Game.h"
#include "host/OfflineAudio.h"
#include "host/Simulate.h"
#include "flow/LevelManager.h"
#include "flow/Sounds.h"
#include "ui/InGameUI.h"
#include "platform/audio/Synth.h"
#include "support/GameBoot.h"
#include "support/ScratchFiles.h"
#include "support/MixAnalysis.h"
#include "support/SceneFixture.h"

namespace content_folder {
std::string MakeContent(const std::vector<std::string>& levels);
void RemoveContent(const std::string& dir);
std::string LevelText(const std::string& roadObjects, float length, int children);
}  // namespace content_folder

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct SimRun {
  std::string content;    // empty: the game's own
  int scene = -1;
  std::string input;
  bool autoplay = false;
  double seconds = -1;
  bool untilEnd = true;
  std::string audioOut;
  std::string dataDir;    // empty: a fresh one
};

json Simulate(const SimRun& r) {
  app::SimulateOptions o;
  o.game.contentDir = r.content.empty() ? ContentDir() : r.content;
  o.game.dataDir = r.dataDir.empty() ? MakeTempDir("sound") : r.dataDir;
  o.game.scene = r.scene;
  app::Bot bot;
  if (r.autoplay) o.autopilot = &bot;
  o.seconds = r.seconds;
  o.untilEnd = r.seconds < 0 && r.untilEnd;
  o.audioOut = r.audioOut;
  if (!r.input.empty()) {
    o.inputFile = o.game.dataDir + "/input.txt";
    std::ofstream(o.inputFile) << r.input;
  }
  std::ostringstream out, err;
  const int code = app::RunSimulate(o, out, err);
  EXPECT_EQ(code, 0) << err.str();
  if (r.dataDir.empty()) fs::remove_all(o.game.dataDir);
  return code == 0 ? json::parse(out.str()) : json();
}

std::vector<json> Events(const json& j, const std::string& type) {
  std::vector<json> out;
  for (const json& e : j["events"])
    if (e["type"] == type) out.push_back(e);
  return out;
}

bool SoundInFrame(const json& j, long frame, const std::string& name) {
  for (const json& e : j["events"])
    if (e["type"] == "sound" && e["frame"] == frame && e["name"] == name) return true;
  return false;
}

// The items it takes to fill the progress bar in a scene of `content`.
int GiftsToFill(const std::string& content, int scene) {
  app::Game game;
  app::GameOptions o;
  o.contentDir = content;
  o.scene = scene;
  std::string err;
  EXPECT_TRUE(game.Boot(o, err)) << err;
  game.Frame();
  const Modules::LevelManager* level = game.eng().FindObjectOfType<Modules::LevelManager>();
  return level ? level->GiftMinCountToCollect() : 0;
}

// A small level of the game's own pieces, with the game's sounds: a bomb and a gift
// in the middle lane, a spawner, a gate that knocks out one child, and the finish.
class SmallLevel : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string road =
        R"({"prefab": "Bomb", "name": "Bomb", "position": [0, 2.4, 18]},
           {"prefab": "GiftRed", "name": "Gift", "position": [0, 2.4, 22]},
           {"prefab": "Spawner", "name": "S", "position": [0, 0, 30], "components": [{"type": "Spawner", "childrenToSpawn": [0, 1]}]},
           {"prefab": "Gate", "name": "G", "position": [0, 0, 42], "components": [{"type": "Gate", "health": 1}]})";
    const std::string wall =
        R"({"prefab": "Gate", "name": "G0", "position": [-2, 0, 20], "components": [{"type": "Gate", "health": 99}]},
           {"prefab": "Gate", "name": "G1", "position": [0, 0, 20], "components": [{"type": "Gate", "health": 99}]},
           {"prefab": "Gate", "name": "G2", "position": [2, 0, 20], "components": [{"type": "Gate", "health": 99}]})";
    dir_ = new std::string(content_folder::MakeContent(
        {content_folder::LevelText(road, 70, 6), content_folder::LevelText(wall, 60, 2)}));
    fs::copy(fs::path(ContentDir()) / "sounds", fs::path(*dir_) / "sounds", fs::copy_options::recursive);
  }
  static void TearDownTestSuite() {
    content_folder::RemoveContent(*dir_);
    delete dir_;
  }
  static std::string* dir_;
};
std::string* SmallLevel::dir_ = nullptr;

// What a player does on the small level: a swipe before Santa rides (refused: the
// nudge), two lane changes, up and down a floor.
const std::string kSwipes = "0.7 swipe right\n3.0 swipe left\n3.8 swipe right\n4.6 swipe up\n6.5 swipe down\n";

}  // namespace

TEST_F(SmallLevel, EveryMomentStartsItsEffectInTheFrameOfItsEvent) {
  const json won = Simulate({*dir_, 1, "0.2 click vibrationButton\n" + kSwipes, false, -1, false, "", ""});
  ASSERT_FALSE(won.empty());
  const json lost = Simulate({*dir_, 2, "", false, -1, true, "", ""});
  ASSERT_FALSE(lost.empty());
  const json tutorial = Simulate({"", 1, "", true, -1, true, "", ""});
  ASSERT_FALSE(tutorial.empty());

  struct Row {
    const char* type;
    std::function<bool(const json&)> matches;
    const char* sound;
  };
  auto is = [](const char* key, json value) { return [key, value](const json& e) { return e.contains(key) && e[key] == value; }; };
  auto any = [](const json&) { return true; };
  const Row rows[] = {
      {"pickup", is("item", "gift"), Sounds::Gift},
      {"pickup", is("item", "bomb"), Sounds::Bomb},
      {"lane-change", any, Sounds::Lane},
      {"child-joined", is("spawner", true), Sounds::Join},
      {"child-left", any, Sounds::Knockout},
      {"seat-floor", is("floor", 1), Sounds::FloorUp},
      {"seat-floor", is("floor", 0), Sounds::FloorDown},
      {"heart-counted", any, Sounds::Heart},
      {"level-finish-report", is("win", true), Sounds::Throw},
      {"screen", is("name", "win"), Sounds::Win},
      {"screen", is("name", "lose"), Sounds::Lose},
      {"click", any, Sounds::Tap},
      {"hint", [](const json& e) { return e["name"] != "none"; }, Sounds::Hint},
  };
  // A gift into the bag plays the gift while the bar fills, the bonus once it is full:
  // the items it takes to fill it in each run's level.
  const int fills[] = {GiftsToFill(*dir_, 1), GiftsToFill(*dir_, 2), GiftsToFill(ContentDir(), 1)};
  for (const Row& row : rows) {
    int seen = 0;
    int r = 0;
    for (const json* run : {&won, &lost, &tutorial}) {
      const int full = fills[r++];
      int item = 0;
      for (const json& e : Events(*run, row.type)) {
        const bool bonus = row.sound == Sounds::Gift && item++ >= full;
        if (!row.matches(e)) continue;
        ++seen;
        const char* sound = bonus ? Sounds::Bonus : row.sound;
        EXPECT_TRUE(SoundInFrame(*run, e["frame"], sound))
            << row.type << " " << e.dump() << " without \"" << sound << "\"";
      }
    }
    EXPECT_GT(seen, 0) << "no " << row.type << " for \"" << row.sound << "\" in the runs";
  }

  // The refused swipe before Santa rides nudges the crowd, with its sound.
  const std::vector<json> swipes = Events(won, "swipe");
  ASSERT_FALSE(swipes.empty());
  EXPECT_TRUE(SoundInFrame(won, swipes[0]["frame"], Sounds::Nudge)) << swipes[0].dump();
  // Effects that follow a moment by a tween: the burst after the bomb, the catches
  // after the throws.
  std::set<std::string> names;
  for (const json& e : Events(won, "sound")) names.insert(e["name"]);
  for (const char* later : {Sounds::Burst, Sounds::Catch}) EXPECT_TRUE(names.count(later)) << later;
}

// ---------- the sound switch ----------

namespace {

std::vector<int16_t> WavSamples(const std::string& path) {
  const std::string b = ReadText(path);
  std::vector<int16_t> s;
  if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return s;
  s.resize((b.size() - 44) / 2);
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<int16_t>(static_cast<uint8_t>(b[44 + 2 * i]) | (static_cast<uint8_t>(b[45 + 2 * i]) << 8));
  return s;
}

int Peak(const std::vector<int16_t>& s, size_t from, size_t to) {
  int p = 0;
  for (size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::abs(static_cast<int>(s[i])));
  return p;
}

constexpr size_t kFrameSamples = 735;  // 44100 / 60

}  // namespace

TEST_F(SmallLevel, TheSoundButtonStoresOffAndSilencesTheRestOfTheRun) {
  const std::string data = MakeTempDir("sound");
  const std::string wav = data + "/run.wav";
  const json j = Simulate({*dir_, 1, "0.5 click soundButton\n" + kSwipes, false, 8, false, wav, data});
  ASSERT_FALSE(j.empty());
  const std::vector<json> clicks = Events(j, "click");
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0]["widget"], "soundButton");
  EXPECT_EQ(j["settings"]["Sound"], 1);
  EXPECT_EQ(j["ui"]["soundIcon"], "off");
  EXPECT_NE(ReadText(data + "/settings.json").find("\"Sound\": 1"), std::string::npos) << ReadText(data + "/settings.json");
  // Not one effect after the click, its own tap included.
  for (const json& e : Events(j, "sound")) EXPECT_LT(e["frame"], clicks[0]["frame"]) << e.dump();
  EXPECT_GT(Events(j, "lane-change").size(), 0u);
  const std::vector<int16_t> s = WavSamples(wav);
  ASSERT_EQ(s.size(), 8 * 60 * kFrameSamples);
  const size_t off = (static_cast<size_t>(clicks[0]["frame"]) + 1) * kFrameSamples;
  EXPECT_GT(Peak(s, 0, off), 1000) << "the music before the click";
  EXPECT_EQ(Peak(s, off, s.size()), 0) << "silence after it";

  // A second run from the same store starts silent, and the button brings sound back.
  const json again =
      Simulate({*dir_, 1, "0.5 click soundButton\n1.0 click vibrationButton\n", false, 2, false, wav, data});
  ASSERT_FALSE(again.empty());
  const std::vector<int16_t> before = WavSamples(wav);
  const size_t on = static_cast<size_t>(Events(again, "click")[0]["frame"]) * kFrameSamples;
  EXPECT_EQ(Peak(before, 0, on), 0) << "silent from the first frame";
  EXPECT_GT(Peak(before, on, before.size()), 1000);
  EXPECT_EQ(again["settings"]["Sound"], 0);
  EXPECT_EQ(again["ui"]["soundIcon"], "on");
  const std::vector<json> sounds = Events(again, "sound");
  ASSERT_EQ(sounds.size(), 2u) << again["events"].dump();
  EXPECT_EQ(sounds[0]["name"], Sounds::Tap) << "the press that switches sound on is heard";
  fs::remove_all(data);
}

TEST_F(SmallLevel, AnOlderSettingsFileWithoutSoundPlaysWithSoundAndKeepsItsKeys) {
  const std::string data = MakeTempDir("sound");
  const std::string old = R"({"Hearts": 7, "LastLevel": 0, "LevelLoop": 2, "Vibration": 1})";
  std::ofstream(data + "/settings.json") << old;
  const json j = Simulate({*dir_, 1, kSwipes, false, 6, false, "", data});
  ASSERT_FALSE(j.empty());
  EXPECT_EQ(j["ui"]["soundIcon"], "on");
  EXPECT_FALSE(Events(j, "sound").empty());
  EXPECT_EQ(j["settings"]["Hearts"], 7);
  EXPECT_EQ(j["settings"]["LevelLoop"], 2);
  EXPECT_EQ(j["settings"]["Vibration"], 1);
  EXPECT_EQ(ReadText(data + "/settings.json").find("Sound"), std::string::npos) << "nothing written that was not set";
  fs::remove_all(data);
}

// The music button: stored at once, the music alone falls silent (effects go on), and
// a later run from the same store starts without music until the button brings it back.
TEST_F(SmallLevel, TheMusicButtonStoresOffAtOnceAndSilencesOnlyTheMusic) {
  const std::string data = MakeTempDir("sound");
  {
    app::Game game;
    app::GameOptions o;
    o.contentDir = *dir_;
    o.dataDir = data;
    o.scene = 1;
    std::string err;
    ASSERT_TRUE(game.Boot(o, err)) << err;
    for (int f = 0; f < 20; ++f) game.Frame();
    ASSERT_TRUE(game.Click("musicButton"));
    game.Frame();
    EXPECT_NE(ReadText(data + "/settings.json").find("\"Music\": 1"), std::string::npos)
        << "saved before any quit: " << ReadText(data + "/settings.json");
    EXPECT_FALSE(game.eng().audio().musicEnabled());
    EXPECT_TRUE(game.eng().audio().enabled()) << "the sound switch is untouched";
    const UI::InGameUI* ui = game.eng().FindObjectOfType<UI::InGameUI>();
    ASSERT_NE(ui, nullptr);
    EXPECT_FALSE(ui->MusicIconOn());
    EXPECT_TRUE(ui->SoundIconOn());
  }
  const std::string wav = data + "/run.wav";
  const json j = Simulate({*dir_, 1, kSwipes + "7.0 click musicButton\n", false, 8, false, wav, data});
  ASSERT_FALSE(j.empty());
  EXPECT_EQ(j["settings"]["Music"], 0) << "back on at 7 s";
  EXPECT_EQ(j["settings"]["Sound"], 0);
  const std::vector<int16_t> s = WavSamples(wav);
  ASSERT_EQ(s.size(), 8 * 60 * kFrameSamples);
  // Effects are heard; between them, until the click, there is nothing at all.
  std::vector<long> effectFrames;
  for (const json& e : Events(j, "sound")) effectFrames.push_back(e["frame"]);
  ASSERT_GT(effectFrames.size(), 2u);
  size_t quietFrames = 0;
  for (long f = 0; f < 7 * 60; ++f) {
    bool near = false;
    for (long e : effectFrames) near = near || (f >= e - 1 && f < e + 60);
    if (near) continue;
    ++quietFrames;
    EXPECT_LE(Peak(s, f * kFrameSamples, (f + 1) * kFrameSamples), 2) << "frame " << f;
  }
  EXPECT_GT(quietFrames, 60u);
  for (long e : effectFrames)
    if (e < 7 * 60) {
      EXPECT_GT(Peak(s, e * kFrameSamples, (e + 6) * kFrameSamples), 1000) << "effect in frame " << e;
    }
  EXPECT_GT(Peak(s, (7 * 60 + 10) * kFrameSamples, s.size()), 1000) << "the music back after the click";
  fs::remove_all(data);
}

// A jingle left sounding when the next level loads is faded out with the load.
TEST(Music, AJingleStopsWhenTheNextLevelLoads) {
  app::Game game;
  ASSERT_TRUE(BootLevel(game, 4));
  game.Frame();
  ASSERT_TRUE(game.eng().audio().Play(Sounds::Win));
  for (int f = 0; f < 30; ++f) game.Frame();
  const engine::Mixer& mixer = game.eng().audio().mixer();
  auto winPlaying = [&mixer] {
    for (int v = 0; v < engine::Mixer::kVoices; ++v)
      if (mixer.VoiceSound(v) && mixer.VoiceSound(v)->ducksMusic) return true;
    return false;
  };
  ASSERT_TRUE(winPlaying());
  game.eng().LoadScene(5);
  for (int f = 0; f < 5; ++f) game.Frame();
  EXPECT_FALSE(winPlaying()) << "faded within a few frames of the load";
}

// ---------- the offline mix of a real level ----------

TEST(OfflineMix, ARealLevelIsHeardAtItsPickupsUnderFullScaleAndTheSameTwice) {
  const std::string data = MakeTempDir("sound");
  SimRun r{"", 4, "", true, 20, false, data + "/a.wav", ""};
  const json j = Simulate(r);
  ASSERT_FALSE(j.empty());
  r.audioOut = data + "/b.wav";
  const json k = Simulate(r);
  ASSERT_FALSE(k.empty());
  const std::string a = ReadText(data + "/a.wav"), b = ReadText(data + "/b.wav");
  EXPECT_EQ(a.size(), 44 + 20 * 44100 * 2u) << "16-bit mono at 44.1 kHz";
  EXPECT_TRUE(a == b) << "the same seed and input give the same bytes";
  EXPECT_EQ(j["events"], k["events"]);

  const std::vector<int16_t> s = WavSamples(data + "/a.wav");
  const size_t frames = s.size() / kFrameSamples;
  std::vector<int> peaks(frames);
  for (size_t f = 0; f < frames; ++f) peaks[f] = Peak(s, f * kFrameSamples, (f + 1) * kFrameSamples);
  std::vector<int> sorted = peaks;
  std::nth_element(sorted.begin(), sorted.begin() + frames / 2, sorted.end());
  const int median = sorted[frames / 2];
  EXPECT_GT(median, 1000) << "not silent";
  // Every pickup stands out of the music within a frame of its event.
  const std::vector<json> pickups = Events(j, "pickup");
  ASSERT_GT(pickups.size(), 5u);
  for (const json& p : pickups) {
    const size_t f = p["frame"];
    ASSERT_LT(f + 1, frames);
    EXPECT_GT(std::max(peaks[f], peaks[f + 1]), median * 3 / 2) << "pickup in frame " << f;
  }
  // The gift's pitch climbs with the progress bar, a rung at a time, and starts again
  // at the ladder's foot past its top.
  std::vector<double> pitches;
  for (const json& e : Events(j, "sound"))
    if (e["name"] == Sounds::Gift) pitches.push_back(e.value("pitch", 1.0));
  ASSERT_GT(pitches.size(), 5u);
  EXPECT_DOUBLE_EQ(pitches.front(), 1.0);
  for (size_t i = 1; i < pitches.size(); ++i)
    EXPECT_TRUE(pitches[i] > pitches[i - 1] || pitches[i] == 1.0) << "gift " << i << ": " << pitches[i];
  EXPECT_GT(*std::max_element(pitches.begin(), pitches.end()), 2.0) << "over an octave up";
  // The limiter: a dense stretch of pickups never sits at full scale.
  const long full = std::count_if(s.begin(), s.end(), [](int16_t v) { return v >= 32767 || v <= -32767; });
  EXPECT_LE(full, 3);
  fs::remove_all(data);
}

TEST(OfflineMix, AnUnwritableAudioFileIsRefusedBeforeTheRun) {
  app::SimulateOptions o;
  o.game.contentDir = ContentDir();
  o.seconds = 1;
  o.audioOut = "/nonexistent-folder/run.wav";
  std::ostringstream out, err;
  EXPECT_EQ(app::RunSimulate(o, out, err), 2);
  EXPECT_EQ(err.str(), "parade: cannot write /nonexistent-folder/run.wav: No such file or directory\n");
  EXPECT_TRUE(out.str().empty());
}

// The music goes on across a level load where it was, instead of starting again.
TEST(Music, KeepsPlayingAcrossALevelLoad) {
  app::Game game;
  ASSERT_TRUE(BootLevel(game, 4));
  for (int f = 0; f < 180; ++f) game.Frame();
  const engine::Mixer& mixer = game.eng().audio().mixer();
  ASSERT_NE(mixer.music(), nullptr);
  const engine::SoundBuffer* music = mixer.music();
  const double before = mixer.musicPosition();
  EXPECT_GT(before, 170 * 735.0);
  game.eng().LoadScene(5);
  for (int f = 0; f < 10; ++f) game.Frame();
  ASSERT_EQ(game.eng().activeSceneIndex(), 5);
  EXPECT_EQ(mixer.music(), music);
  EXPECT_NEAR(mixer.musicPosition(), before + 10 * 735.0, 1.0);
}

// ---------- the mix, measured ----------

namespace {

// The bot plays a level of the game to 3 s past its end screen, heard through the
// offline mix: what a player hears, with the mixer's own count of limited samples.
struct LevelMix {
  std::vector<float> mix;
  long limited = 0, rendered = 0;  // until the end screen shows
  long endFrame = -1;
  std::vector<long> pickupFrames;
  struct Pickup {
    long frame;
    bool gift;
  };
  std::vector<Pickup> pickups;
  struct Sound {
    long frame;
    std::string name;
    double pitch, gain;
    int variant;
  };
  std::vector<Sound> sounds;
};

LevelMix PlayLevel(int scene, const std::string& dataDir) {
  LevelMix r;
  app::Game game;
  app::GameOptions o;
  o.contentDir = ContentDir();
  o.dataDir = dataDir;
  o.scene = scene;
  o.renderAudio = true;
  std::string err;
  EXPECT_TRUE(game.Boot(o, err)) << err;
  if (!err.empty()) return r;
  app::OfflineAudio out(120);
  game.eng().audio().SetOutput(&out);
  app::Bot bot;
  while (game.frame() < 300 * 60) {
    if (game.screen() == app::Game::Screen::InGame) bot.BeforeFrame(game);
    game.Frame();
    if (r.endFrame < 0 && game.screen() != app::Game::Screen::InGame) {
      r.endFrame = game.frame();
      r.limited = game.eng().audio().mixer().limitedSamples();
      r.rendered = game.eng().audio().mixer().renderedSamples();
    }
    if (r.endFrame >= 0 && game.frame() >= r.endFrame + 180) break;
  }
  for (const engine::Event& e : game.eng().events.events()) {
    if (e.type == "pickup") r.pickups.push_back({e.frame, std::get<std::string>(*e.Get("item")) == "gift"});
    if (e.type != "sound") continue;
    auto number = [&e](const char* key, double fallback) {
      const engine::EventValue* v = e.Get(key);
      return v ? std::get<double>(*v) : fallback;
    };
    const engine::EventValue* variant = e.Get("variant");
    r.sounds.push_back({e.frame, std::get<std::string>(*e.Get("name")), number("pitch", 1),
                        number("gain", 1), variant ? std::get<int>(*variant) : 0});
  }
  game.eng().audio().SetOutput(nullptr);
  r.mix = mix::FromPcm(out.samples());
  return r;
}

}  // namespace

// Each of the game's effects alone, as the mixer plays it: at its set loudness (the
// effects level with the music, the jingles near -14 LUFS short-term), under the
// limiter's ceiling, and the music loud and bright enough for a phone's speaker.
TEST(SoundDesign, EveryEffectSitsAtItsLoudnessAndTheLimiterIdles) {
  for (const char* name : Sounds::kAll) {
    std::ifstream in(ContentDir() + "/sounds/" + name + ".json");
    std::stringstream text;
    text << in.rdbuf();
    engine::SoundDesc desc;
    std::string err;
    ASSERT_TRUE(engine::ParseSound(text.str(), desc, err)) << name << ": " << err;
    engine::SoundBuffer b;
    engine::RenderSound(desc, b.samples);
    b.length = engine::SoundLength(desc);
    b.ducksMusic = desc.ducksMusic;
    engine::Mixer m;
    const bool music = std::string(name) == Sounds::Music || std::string(name) == Sounds::Music2;
    if (music) m.StartMusic(b);
    else m.Start(b, 1);
    std::vector<int16_t> out(static_cast<size_t>(b.length) + engine::kSampleRate);
    m.Render(out.data(), static_cast<int>(out.size()));
    const std::vector<float> x = mix::FromPcm(out);
    EXPECT_EQ(m.limitedSamples(), 0) << name;
    if (music) {
      EXPECT_GT(mix::Integrated(x), -18.0) << name;
      EXPECT_LT(mix::Integrated(x), -15.0) << name;
      EXPECT_GT(mix::MinOf(mix::ShortTerm(x)), -19.0) << name << ": no stretch of it falls away";
      EXPECT_LT(mix::BandShare(mix::PowerSpectrum(b.samples, 0, 1 << 19), 0, 150), 0.3)
          << name << ": not all bass a phone cannot play";
    } else if (desc.ducksMusic) {
      EXPECT_NEAR(mix::MaxOf(mix::ShortTerm(x)), -14.0, 1.0) << name;
    } else {
      // Near -20 LUFS momentary: its 400 ms hold the effect and a silence after it, so
      // while it sounds it stands level with the music.
      EXPECT_NEAR(mix::MaxOf(mix::Momentary(x)), -20.0, 2.0) << name;
    }
  }
}

// A whole level as the bot plays it: integrated loudness in the goal's window, no
// offset, the limiter idle in play but for a moment (under 0.1 % of the samples turned
// down by more than 1 dB), and the music alone holds up every stretch without pickups
// until the end screen.
TEST(SoundDesign, ALevelsMixIsLoudCentredAndUnlimited) {
  for (int scene : {4, 12}) {
    const std::string data = MakeTempDir("sound");
    const LevelMix r = PlayLevel(scene, data);
    fs::remove_all(data);
    ASSERT_GT(r.endFrame, 0) << "level " << scene;
    const double integrated = mix::Integrated(r.mix);
    EXPECT_GT(integrated, -16.0) << "level " << scene;
    EXPECT_LT(integrated, -13.0) << "level " << scene;
    EXPECT_NEAR(mix::Mean(r.mix), 0.0, 0.002) << "level " << scene;
    EXPECT_LT(static_cast<double>(r.limited), 0.001 * static_cast<double>(r.rendered)) << "level " << scene;
    const std::vector<double> st = mix::ShortTerm(r.mix);
    for (size_t w = 0; w < st.size(); ++w) {
      const long from = static_cast<long>(w) * 6, to = from + 180;  // frames: a window each 100 ms, 3 s long
      if (to > r.endFrame) break;
      bool pickup = false;
      for (const LevelMix::Pickup& p : r.pickups) pickup = pickup || (p.frame >= from && p.frame < to);
      if (!pickup) {
        EXPECT_GE(st[w], -19.0) << "level " << scene << ", the 3 s from frame " << from;
      }
    }
  }
}

// The gift climbs the pentatonic ladder in the music's key, a rung an item, so the bar's
// rise is a tune; once the bar is full every gift plays the bonus instead. No effect
// plays twice in a row sample for sample.
TEST(SoundDesign, GiftsClimbTheScaleAndNoEffectRepeatsItself) {
  const int scene = 12;
  const int full = GiftsToFill(ContentDir(), scene);
  ASSERT_GT(full, 0);
  const std::string data = MakeTempDir("sound");
  const LevelMix r = PlayLevel(scene, data);
  fs::remove_all(data);
  // The item index of each pickup; the first gift of a frame is the one heard.
  int gifts = 0, bonuses = 0;
  for (size_t i = 0; i < r.pickups.size(); ++i) {
    const LevelMix::Pickup& p = r.pickups[i];
    if (!p.gift || (i > 0 && r.pickups[i - 1].frame == p.frame && r.pickups[i - 1].gift)) continue;
    const LevelMix::Sound* heard = nullptr;
    for (const LevelMix::Sound& s : r.sounds)
      if (s.frame == p.frame && (s.name == Sounds::Gift || s.name == Sounds::Bonus)) heard = &s;
    ASSERT_NE(heard, nullptr) << "pickup in frame " << p.frame;
    const int item = static_cast<int>(i);
    if (item < full) {
      ++gifts;
      EXPECT_EQ(heard->name, Sounds::Gift) << "item " << item;
      const double semis = 12 * std::log2(heard->pitch);
      EXPECT_NEAR(semis, Sounds::kGiftLadder[item % Sounds::kLadderRungs], 0.01) << "item " << item;
      // The chime's root is G: every rung lands on C D E G or A.
      const int pc = (7 + static_cast<int>(std::lround(semis))) % 12;
      EXPECT_TRUE(pc == 0 || pc == 2 || pc == 4 || pc == 7 || pc == 9) << "item " << item << " pitch class " << pc;
    } else {
      ++bonuses;
      EXPECT_EQ(heard->name, Sounds::Bonus) << "item " << item;
    }
  }
  EXPECT_GT(gifts, Sounds::kLadderRungs);
  EXPECT_GT(bonuses, 0) << "the bot fills the bar before the finish";
  // Two plays of one effect in a row differ in pitch, gain or variant.
  std::map<std::string, const LevelMix::Sound*> last;
  for (const LevelMix::Sound& s : r.sounds) {
    if (const LevelMix::Sound* before = last[s.name]) {
      EXPECT_FALSE(before->pitch == s.pitch && before->gain == s.gain && before->variant == s.variant)
          << s.name << " in frames " << before->frame << " and " << s.frame;
    }
    last[s.name] = &s;
  }
}
