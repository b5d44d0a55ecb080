// The synthesiser, the mixer and the audio service: what a sound file may say, how
// voices are shared and limited, and when an effect starts at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/core/Events.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/Synth.h"

namespace {

const char* kBeep = R"({"tracks": [{"wave": "square", "notes": [[0, 0.1, "A4"]]}]})";

engine::SoundBuffer Rendered(const std::string& text) {
  engine::SoundDesc d;
  std::string err;
  EXPECT_TRUE(engine::ParseSound(text, d, err)) << err;
  engine::SoundBuffer b;
  engine::RenderSound(d, b.samples);
  b.length = engine::SoundLength(d);
  b.ducksMusic = d.ducksMusic;
  return b;
}

int Peak(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX) {
  int p = 0;
  for (size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::abs(static_cast<int>(s[i])));
  return p;
}

}  // namespace

TEST(Synth, NoteNamesGiveEqualTemperedPitches) {
  struct Row {
    const char* name;
    double hz;
  } rows[] = {{"A4", 440}, {"A5", 880}, {"C4", 261.626}, {"C#5", 554.365}, {"Bb3", 233.082}, {"E6", 1318.51}};
  for (const Row& r : rows) {
    double hz = 0;
    ASSERT_TRUE(engine::NoteFrequency(r.name, hz)) << r.name;
    EXPECT_NEAR(hz, r.hz, 0.01) << r.name;
  }
  double hz;
  for (const char* bad : {"H4", "A", "a4", "C#", "C44", ""}) EXPECT_FALSE(engine::NoteFrequency(bad, hz)) << bad;
}

TEST(Synth, RefusesABadFileNamingTheField) {
  struct Row {
    const char* text;
    const char* names;
  } rows[] = {
      {"[1, 2]", "JSON object"},
      {"{not json", "not valid JSON"},
      {R"({"tracks": []})", "sound.tracks"},
      {R"({"tracks": [{"wave": "organ", "notes": [[0, 1, 440]]}]})", "tracks[0].wave"},
      {R"({"tracks": [{"notes": [[0, 1, "Q9"]]}]})", "tracks[0].notes[0]"},
      {R"({"tracks": [{"notes": [[0, 0, 440]]}]})", "tracks[0].notes[0]"},
      {R"({"tracks": [{"notes": [[0, 1, 440]], "volum": 1}]})", "unknown field \"volum\""},
      {R"({"tracks": [{"notes": [[0, 1, 440]], "sustain": 2}]})", "tracks[0].sustain"},
      {R"({"volume": -1, "tracks": [{"notes": [[0, 1, 440]]}]})", "sound.volume"},
      {R"({"tracks": [{"notes": [[0, 500, 440]]}]})", "longer than 120 seconds"},
  };
  for (const Row& r : rows) {
    engine::SoundDesc d;
    std::string err;
    EXPECT_FALSE(engine::ParseSound(r.text, d, err)) << r.text;
    EXPECT_NE(err.find(r.names), std::string::npos) << r.text << " -> " << err;
  }
}

TEST(Synth, LengthCoversTheReleaseOrTheLoopLength) {
  engine::SoundDesc d;
  std::string err;
  ASSERT_TRUE(engine::ParseSound(
      R"({"tempo": 120, "tracks": [{"release": 0.1, "notes": [[0, 1, 440], [1, 1, 440]]}]})", d, err));
  EXPECT_EQ(engine::SoundLength(d), std::lround(1.1 * engine::kSampleRate));  // two half-second beats
  ASSERT_TRUE(engine::ParseSound(R"({"tempo": 120, "length": 4, "tracks": [{"notes": [[0, 1, 440]]}]})", d, err));
  EXPECT_EQ(engine::SoundLength(d), 2 * engine::kSampleRate);
  std::vector<float> a, b;
  engine::RenderSound(d, a);
  engine::RenderSound(d, b);
  EXPECT_EQ(a, b) << "rendering is deterministic";
}

TEST(Mixer, ANewEffectTakesTheOldestVoiceWhenAllAreBusy) {
  engine::SoundBuffer beep = Rendered(kBeep), other = Rendered(kBeep);
  engine::Mixer m;
  for (int i = 0; i < engine::Mixer::kVoices; ++i) {
    engine::Mixer::Started s = m.Start(beep, 1);
    EXPECT_EQ(s.voice, i);
    EXPECT_EQ(s.stolen, nullptr);
    m.Advance(10);
  }
  engine::Mixer::Started s = m.Start(other, 1);
  EXPECT_EQ(s.voice, 0) << "the first started is the oldest";
  EXPECT_EQ(s.stolen, &beep);
  s = m.Start(other, 1);
  EXPECT_EQ(s.voice, 1);
  EXPECT_EQ(m.ActiveVoices(), engine::Mixer::kVoices);
  // Once they have all ended, voices are free again from the first.
  m.Advance(static_cast<int>(beep.length));
  EXPECT_EQ(m.ActiveVoices(), 0);
  EXPECT_EQ(m.Start(beep, 1).voice, 0);
}

TEST(Mixer, ManyLoudEffectsAtOnceStayUnderTheCeiling) {
  engine::SoundBuffer loud =
      Rendered(R"({"volume": 2, "tracks": [{"wave": "square", "sustain": 1, "notes": [[0, 0.3, 220]]}]})");
  engine::Mixer m;
  for (int i = 0; i < engine::Mixer::kVoices; ++i) m.Start(loud, 1);
  std::vector<int16_t> out(loud.length);
  m.Render(out.data(), static_cast<int>(out.size()));
  EXPECT_LE(Peak(out), static_cast<int>(engine::Mixer::kLimit * 32767) + 1);
  EXPECT_GT(Peak(out), 20000) << "limited, not silenced";
  long full = std::count_if(out.begin(), out.end(), [](int16_t s) { return std::abs(s) >= 32767; });
  EXPECT_EQ(full, 0);
}

TEST(Mixer, MusicLoopsAndStepsBackUnderAJingle) {
  engine::SoundBuffer music = Rendered(
      R"({"length": 0.5, "tracks": [{"wave": "triangle", "sustain": 1, "release": 0, "notes": [[0, 0.5, 330]]}]})");
  engine::SoundBuffer jingle = Rendered(R"({"ducksMusic": true, "tracks": [{"wave": "sine", "volume": 0.01,
      "sustain": 1, "notes": [[0, 0.5, 1000]]}]})");
  engine::Mixer m;
  m.StartMusic(music);
  std::vector<int16_t> before(engine::kSampleRate), during(engine::kSampleRate / 4);
  m.Render(before.data(), static_cast<int>(before.size()));  // two passes of the loop
  EXPECT_GT(Peak(before, before.size() - 2000), 5000) << "the loop goes on past its end";
  m.StartMusic(music);  // the same music: no restart
  m.Start(jingle, 1);
  m.Advance(engine::kSampleRate / 10);  // past the duck's ramp
  m.Render(during.data(), static_cast<int>(during.size()));
  EXPECT_LT(Peak(during), Peak(before) / 2);
}

TEST(Mixer, AdvanceEndsVoicesWhereRenderWould) {
  engine::SoundBuffer beep = Rendered(kBeep);
  engine::Mixer a, b;
  a.Start(beep, 1.5f);
  b.Start(beep, 1.5f);
  std::vector<int16_t> out(735);
  for (int f = 0; f < 30; ++f) {
    a.Advance(735);
    b.Render(out.data(), 735);
    ASSERT_EQ(a.ActiveVoices(), b.ActiveVoices()) << "frame " << f;
  }
}

// ---------- the service ----------

class AudioService : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "audio-service-" + std::to_string(::getpid());
    std::string cmd = "mkdir -p " + dir_;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    Write("beep.json", kBeep);
    Write("boop.json", kBeep);
    std::string err;
    ASSERT_TRUE(audio_.Load(dir_, true, err)) << err;
  }
  void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }
  void Write(const std::string& name, const std::string& text) {
    FILE* f = std::fopen((dir_ + "/" + name).c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
  std::vector<std::string> Sounds() const {
    std::vector<std::string> names;
    for (const engine::Event& e : events_.events())
      if (e.type == "sound") names.push_back(std::get<std::string>(*e.Get("name")));
    return names;
  }
  std::string dir_;
  engine::EventLog events_;
  engine::Audio audio_{events_};
};

TEST_F(AudioService, PlaysKnownEffectsOncePerFrameAndRecordsThem) {
  EXPECT_TRUE(audio_.Play("beep"));
  EXPECT_FALSE(audio_.Play("beep")) << "the same effect twice in one frame";
  EXPECT_TRUE(audio_.Play("boop", 1.25f));
  EXPECT_FALSE(audio_.Play("missing"));
  audio_.AfterFrame(1.0f / 60.0f);
  EXPECT_TRUE(audio_.Play("beep"));
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"beep", "boop", "beep"}));
  const engine::EventValue* pitch = events_.events()[1].Get("pitch");
  ASSERT_NE(pitch, nullptr);
  EXPECT_DOUBLE_EQ(std::get<double>(*pitch), 1.25);
}

TEST_F(AudioService, RecordsTheVoiceOfAStolenSound) {
  for (int i = 0; i < engine::Mixer::kVoices; ++i) {
    audio_.Play(i % 2 ? "boop" : "beep");
    audio_.AfterFrame(0.0f);
  }
  events_.Clear();
  audio_.Play("boop");
  ASSERT_EQ(events_.events().size(), 1u);
  const engine::Event& e = events_.events()[0];
  ASSERT_NE(e.Get("voice"), nullptr);
  EXPECT_EQ(std::get<int>(*e.Get("voice")), 0);
  EXPECT_EQ(std::get<std::string>(*e.Get("stolen")), "beep");
}

TEST_F(AudioService, SwitchedOffOrPausedItStartsNothing) {
  audio_.SetEnabled(false);
  EXPECT_FALSE(audio_.Play("beep"));
  audio_.SetEnabled(true);
  audio_.SetPaused(true);
  EXPECT_FALSE(audio_.Play("beep"));
  audio_.SetPaused(false);
  EXPECT_TRUE(audio_.Play("beep"));
  EXPECT_EQ(Sounds().size(), 1u);
}

TEST_F(AudioService, ABadFileIsRefusedByNameAndLeavesAnEmptyBank) {
  Write("broken.json", R"({"tracks": [{"wave": "kazoo", "notes": [[0, 1, 440]]}]})");
  std::string err;
  EXPECT_FALSE(audio_.Load(dir_, false, err));
  EXPECT_NE(err.find("broken.json: tracks[0].wave"), std::string::npos) << err;
  EXPECT_FALSE(audio_.Has("beep"));
  EXPECT_TRUE(audio_.Load(dir_ + "/none", false, err)) << "no folder: a silent game";
}
