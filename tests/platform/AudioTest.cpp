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
#include "support/MixAnalysis.h"

namespace {

// One square note, written as start, length and pitch. The pitch may be a name, as here, or a
// plain number of hertz, as in other texts below.
const char* kBeep = R"({"tracks": [{"wave": "square", "notes": [[0, 0.1, "A4"]]}]})";

// Takes a sound text through parse, render and length, as a mixer test needs it. It uses EXPECT
// because ASSERT cannot be used in a function that returns a value, so a bad text fails the test
// but still yields a buffer. The mixer reports sounds by the address of their buffer, so callers
// keep the result in a named local that outlives its playing.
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

// Largest magnitude in the half-open range [from, to), with to cut back to the end of the samples.
// An empty range gives 0. Working in int lets -32768 count as 32768, which int16_t cannot hold.
int Peak(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX) {
  int p = 0;
  for (size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::abs(static_cast<int>(s[i])));
  return p;
}

}  // namespace

TEST(Synth, NoteNamesGiveEqualTemperedPitches) {
  // Each semitone is a factor of 2^(1/12) from A4 = 440. C4 lies nine below it: 440 * 2^(-9/12) =
  // 261.626. Bb3 lies eleven below: 233.082.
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
  // In turn: a letter outside A to G, no octave, a lower-case letter, a sharp without an octave,
  // two octave digits, and nothing at all. Only the return value is checked, so hz may stay unset.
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
      {R"({"vary": [0.5], "tracks": [{"notes": [[0, 1, 440]]}]})", "sound.vary"},
      {R"({"vary": [3, 1], "tracks": [{"notes": [[0, 1, 440]]}]})", "sound.vary"},
      {R"({"variants": 0, "tracks": [{"notes": [[0, 1, 440]]}]})", "sound.variants"},
      {R"({"variants": 1.5, "tracks": [{"notes": [[0, 1, 440]]}]})", "sound.variants"},
  };
  for (const Row& r : rows) {
    // Both are fresh for each row, so a message left by an earlier row cannot satisfy this one.
    engine::SoundDesc d;
    std::string err;
    EXPECT_FALSE(engine::ParseSound(r.text, d, err)) << r.text;
    EXPECT_NE(err.find(r.names), std::string::npos) << r.text << " -> " << err;
  }
}

TEST(Synth, LengthCoversTheReleaseOrTheLoopLength) {
  engine::SoundDesc d;
  std::string err;
  // At tempo 120 a beat lasts 0.5 s, so the second note ends at 1.0 s and its release runs to 1.1
  // s.
  ASSERT_TRUE(engine::ParseSound(
      R"({"tempo": 120, "tracks": [{"release": 0.1, "notes": [[0, 1, 440], [1, 1, 440]]}]})", d, err));
  EXPECT_EQ(engine::SoundLength(d), std::lround(1.1 * engine::kSampleRate));  // two half-second beats
  // A stated length wins over the notes: four beats are 2 s, though the only note stops after 0.5
  // s.
  ASSERT_TRUE(engine::ParseSound(R"({"tempo": 120, "length": 4, "tracks": [{"notes": [[0, 1, 440]]}]})", d, err));
  EXPECT_EQ(engine::SoundLength(d), 2 * engine::kSampleRate);
  std::vector<float> a, b;
  engine::RenderSound(d, a);
  engine::RenderSound(d, b);
  EXPECT_EQ(a, b) << "rendering is deterministic";
}

// The meter the loudness goals are read on: a full-scale 1 kHz sine reads -3.01 LUFS
// (K-weighting is +0.69 dB there), and 10 dB less signal reads 10 LU less.
TEST(MixAnalysis, ReadsTheReferenceToneAtItsKnownLoudness) {
  // The level becomes an amplitude by 10^(db/20): -10 dB gives 0.316, and the meter should then
  // read -13.01.
  for (double db : {0.0, -10.0, -20.0}) {
    std::vector<float> tone(5 * engine::kSampleRate);
    for (size_t i = 0; i < tone.size(); ++i)
      tone[i] = static_cast<float>(std::pow(10.0, db / 20.0) * std::sin(2 * 3.14159265358979 * 1000.0 * i / 44100.0));
    EXPECT_NEAR(mix::Integrated(tone), -3.01 + db, 0.05) << db;
    EXPECT_NEAR(mix::MaxOf(mix::ShortTerm(tone)), -3.01 + db, 0.05) << db;
  }
}

// Squares of every duty are drawn band-limited and centred: at 2 kHz, where a naive
// square folds its upper harmonics back across the band at -11 to -15 dB, the energy
// off the harmonics is no more than a band-limited additive reference's (the window's
// own floor) and the mean is zero.
TEST(Synth, SquaresAreBandLimitedAndCarryNoDc) {
  for (double duty : {0.5, 0.25, 0.125}) {
    char text[200];
    std::snprintf(text, sizeof text,
                  R"({"tracks": [{"wave": "square", "duty": %g, "attack": 0, "sustain": 1, "notes": [[0, 1, 2000]]}]})", duty);
    const engine::SoundBuffer square = Rendered(text);
    std::vector<float> reference(square.samples.size());
    // The Fourier series of a pulse wave swinging between -1 and 1, cut off below half the sample
    // rate: at 2 kHz that keeps harmonics 1 to 11, since 11 * 2000 = 22000 is under 22050. The
    // constant term, 2 * duty - 1, is left out, so the reference is centred for narrow duties too.
    for (size_t i = 0; i < reference.size(); ++i) {
      const double t = static_cast<double>(i) / engine::kSampleRate;
      double v = 0;
      for (int k = 1; k * 2000 < engine::kSampleRate / 2; ++k)
        v += 4 / (3.14159265358979 * k) * std::sin(3.14159265358979 * k * duty) *
             std::cos(2 * 3.14159265358979 * k * 2000 * t - 3.14159265358979 * k * duty);
      reference[i] = static_cast<float>(v);
    }
    // Both spectra skip the first 4410 samples, a tenth of a second, to stay clear of the onset.
    // They use the same window, so its leakage weighs equally on both and the difference shows
    // only what the synthesiser adds.
    const double ours = mix::OffHarmonicDb(mix::PowerSpectrum(square.samples, 4410, 16384), 2000);
    const double ideal = mix::OffHarmonicDb(mix::PowerSpectrum(reference, 4410, 16384), 2000);
    EXPECT_LT(ours, ideal + 3) << "duty " << duty;
    // An absolute bound as well, so that a poor reference could not make a poor square pass.
    EXPECT_LT(ours, -50) << "duty " << duty;
    // Whole periods of the held part: 2 kHz is 22.05 samples, 20 periods are 441.
    EXPECT_NEAR(mix::Mean(square.samples, 4410, 4410 + 441 * 60), 0.0, 1e-3) << "duty " << duty;
  }
}

TEST(Mixer, TheDcBlockerTakesAnOffsetOutOfTheMix) {
  engine::SoundBuffer offset;
  // A constant has no content but its offset, so whatever is left in the output after the first
  // step is offset that was not removed.
  offset.samples.assign(engine::kSampleRate, 0.3f);
  offset.length = engine::kSampleRate;
  engine::Mixer m;
  m.Start(offset, 1);
  std::vector<int16_t> out(engine::kSampleRate / 2);
  m.Render(out.data(), static_cast<int>(out.size()));
  const std::vector<float> x = mix::FromPcm(out);
  EXPECT_GT(x[0], 0.2f) << "the step itself passes";
  // The mean is taken over the last 4410 samples only, the final tenth of the half second
  // rendered, when the blocker has had time to settle.
  EXPECT_NEAR(mix::Mean(x, out.size() - 4410), 0.0, 0.005) << "and is gone within half a second";
}

TEST(Mixer, ANewEffectTakesTheOldestVoiceWhenAllAreBusy) {
  // Two buffers with the same content: the mixer tells sounds apart by address, so the test can
  // see which one was pushed out.
  engine::SoundBuffer beep = Rendered(kBeep), other = Rendered(kBeep);
  engine::Mixer m;
  for (int i = 0; i < engine::Mixer::kVoices; ++i) {
    engine::Mixer::Started s = m.Start(beep, 1);
    EXPECT_EQ(s.voice, i);
    EXPECT_EQ(s.stolen, nullptr);
    // Moves time on between starts so that each voice has its own age and the oldest is never a
    // tie.
    m.Advance(10);
  }
  engine::Mixer::Started s = m.Start(other, 1);
  EXPECT_EQ(s.voice, 0) << "the first started is the oldest";
  EXPECT_EQ(s.stolen, &beep);
  // Voice 0 was restarted a moment ago and is now the youngest, so the next oldest, voice 1, has
  // to give way.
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
  // Every voice starts on the same sample with the same wave, so the peaks add up in phase, the
  // worst case for the limiter.
  for (int i = 0; i < engine::Mixer::kVoices; ++i) m.Start(loud, 1);
  std::vector<int16_t> out(loud.length);
  m.Render(out.data(), static_cast<int>(out.size()));
  // The extra 1 leaves room for rounding when the limit is turned into a 16-bit sample.
  EXPECT_LE(Peak(out), static_cast<int>(engine::Mixer::kLimit * 32767) + 1);
  EXPECT_GT(Peak(out), 20000) << "limited, not silenced";
  long full = std::count_if(out.begin(), out.end(), [](int16_t s) { return std::abs(s) >= 32767; });
  EXPECT_EQ(full, 0);
}

TEST(Mixer, MusicLoopsAndStepsBackUnderAJingle) {
  engine::SoundBuffer music = Rendered(
      R"({"length": 0.5, "tracks": [{"wave": "triangle", "sustain": 1, "release": 0, "notes": [[0, 0.5, 330]]}]})");
  // The jingle is nearly silent at volume 0.01, so the peak measured while it plays is that of the
  // ducked music and not of the jingle itself.
  engine::SoundBuffer jingle = Rendered(R"({"ducksMusic": true, "tracks": [{"wave": "sine", "volume": 0.01,
      "sustain": 1, "notes": [[0, 0.5, 1000]]}]})");
  engine::Mixer m;
  m.StartMusic(music);
  std::vector<int16_t> before(engine::kSampleRate), during(engine::kSampleRate / 4);
  m.Render(before.data(), static_cast<int>(before.size()));  // two passes of the loop
  // The last 2000 samples belong to the second pass, so they are loud only if the music really
  // wrapped round.
  EXPECT_GT(Peak(before, before.size() - 2000), 5000) << "the loop goes on past its end";
  m.StartMusic(music);  // the same music: no restart
  m.Start(jingle, 1);
  // The jingle lasts at least 0.5 s. Skipping 0.1 s and rendering 0.25 s keeps the whole
  // measurement inside it, before the music may come back up.
  m.Advance(engine::kSampleRate / 10);  // past the duck's ramp
  m.Render(during.data(), static_cast<int>(during.size()));
  EXPECT_LT(Peak(during), Peak(before) / 2);
}

// A level load cuts a jingle short with a fade, never a click, and the music comes back up.
TEST(Mixer, JinglesFadeOutWhenALevelLoads) {
  engine::SoundBuffer jingle = Rendered(R"({"ducksMusic": true, "tracks": [{"wave": "sine", "sustain": 1,
      "notes": [[0, 2, 440]]}]})");
  engine::SoundBuffer effect = Rendered(R"({"tracks": [{"wave": "sine", "sustain": 1, "notes": [[0, 1, 220]]}]})");
  // The fade has to run out the same way whether the samples are rendered or merely skipped, so
  // both paths are tried.
  for (bool render : {true, false}) {
    engine::Mixer m;
    m.Start(jingle, 1);
    // Lets the jingle get well under way, so that the fade starts from a sounding wave and not
    // from its onset.
    m.Advance(engine::kSampleRate / 2);
    m.Start(effect, 1);
    m.FadeJingles();
    // Ten samples more than the fade, so the jingle's voice must have been released by the end of
    // the run.
    std::vector<int16_t> out(engine::Mixer::kJingleFade + 10);
    if (render) m.Render(out.data(), static_cast<int>(out.size()));
    else m.Advance(static_cast<int>(out.size()));
    EXPECT_EQ(m.ActiveVoices(), 1) << "the jingle is gone, the effect plays on";
    EXPECT_EQ(m.VoiceSound(1), &effect);
    if (!render) continue;
    // No step: each sample moves no more than the two sines' own slopes allow.
    int worst = 0;
    for (size_t i = 1; i < out.size(); ++i) worst = std::max(worst, std::abs(out[i] - out[i - 1]));
    // At full scale a 440 Hz sine moves at most 2 * pi * 440 / 44100 * 32767, about 2054, per
    // sample, and a 220 Hz one about 1027. Together that is 3081, so 4000 leaves a margin while a
    // hard cut near a crest would exceed it.
    EXPECT_LT(worst, 4000);
  }
}

// The music takes turns with a second loop sample-exactly; a new pair lets the pass
// that is playing finish first.
TEST(Mixer, TwoMusicLoopsTakeTurnsAtTheEndOfEachPass) {
  engine::SoundBuffer a = Rendered(R"({"length": 0.1, "tracks": [{"wave": "sine", "notes": [[0, 0.1, 330]]}]})");
  engine::SoundBuffer b = Rendered(R"({"length": 0.2, "tracks": [{"wave": "sine", "notes": [[0, 0.2, 440]]}]})");
  for (bool render : {true, false}) {
    engine::Mixer m;
    std::vector<int16_t> out(engine::kSampleRate);
    // Moves the mixer on by n samples by either path. When rendering, n must not exceed the size
    // of out, which holds one second; the longest run below is about one pass of each loop.
    auto run = [&](long n) {
      if (render) m.Render(out.data(), static_cast<int>(n));
      else m.Advance(static_cast<int>(n));
    };
    m.StartMusic(a, &b);
    // One whole pass of a and ten samples more, so b must be playing at position 10. A switch that
    // was off by one sample would show here.
    run(a.length + 10);
    EXPECT_EQ(m.music(), &b);
    EXPECT_EQ(m.musicPosition(), 10);
    // Ten samples of b are already played: the rest of its pass and five more lead back to a at
    // position 5.
    run(b.length - 10 + 5);
    EXPECT_EQ(m.music(), &a);
    EXPECT_EQ(m.musicPosition(), 5);
    m.StartMusic(b);  // b alone from now on, after this pass of a
    EXPECT_EQ(m.music(), &a);
    // Finishes a from position 5, plays one whole pass of b and goes seven samples into the next.
    // Had the old pair still been in force, a would have come round again instead.
    run(a.length - 5 + b.length + 7);
    EXPECT_EQ(m.music(), &b);
    EXPECT_EQ(m.musicPosition(), 7);
  }
}

// The music switch silences the music alone: effects still sound, and the music keeps
// its place for when it comes back on.
TEST(Mixer, TheMusicSwitchSilencesOnlyTheMusic) {
  engine::SoundBuffer music = Rendered(
      R"({"length": 2, "tracks": [{"wave": "triangle", "sustain": 1, "release": 0, "notes": [[0, 2, 330]]}]})");
  engine::SoundBuffer beep = Rendered(kBeep);
  engine::Mixer m;
  m.StartMusic(music);
  m.SetMusicOn(false);
  std::vector<int16_t> ramp(engine::kSampleRate / 5), quiet(engine::kSampleRate / 5);
  m.Render(ramp.data(), static_cast<int>(ramp.size()));
  EXPECT_GT(Peak(ramp, 0, 200), 1000) << "a fade, not a cut";
  m.Render(quiet.data(), static_cast<int>(quiet.size()));
  EXPECT_LT(Peak(quiet), 3) << "then silence";
  // Two renders of a fifth of a second each: the position counts the silent samples too, so the
  // music runs on unheard. The loop is 2 s long, so it has not wrapped yet.
  EXPECT_NEAR(m.musicPosition(), 2.0 * quiet.size(), 1.0) << "it kept its place";
  m.Start(beep, 1);
  m.Render(quiet.data(), static_cast<int>(quiet.size()));
  EXPECT_GT(Peak(quiet), 5000) << "effects play on";
}

TEST(Mixer, AdvanceEndsVoicesWhereRenderWould) {
  engine::SoundBuffer beep = Rendered(kBeep);
  engine::Mixer a, b;
  // A pitch of 1.5 uses up the buffer faster than one sample per output sample, so the end falls
  // elsewhere than at the buffer's own length, and both paths must agree on where.
  a.Start(beep, 1.5f);
  b.Start(beep, 1.5f);
  // 735 samples are one frame at 60 frames a second, so the loop covers half a second.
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
    // The process id keeps test processes running side by side out of each other's folder.
    dir_ = ::testing::TempDir() + "audio-service-" + std::to_string(::getpid());
    std::string cmd = "mkdir -p " + dir_;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    Write("beep.json", kBeep);
    // The same content under a second name, so the tests can tell the effects apart only by what
    // the service records.
    Write("boop.json", kBeep);
    std::string err;
    ASSERT_TRUE(audio_.Load(dir_, true, err)) << err;
  }
  // GoogleTest calls this even when an ASSERT stopped SetUp, so a half-filled folder is removed
  // too.
  void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }
  // Creates or overwrites a file in the test's folder. The tests call Load afterwards to bring it
  // into a bank. A failed ASSERT here leaves only this function, not the test that called it.
  void Write(const std::string& name, const std::string& text) {
    FILE* f = std::fopen((dir_ + "/" + name).c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
  // Names of the recorded sounds in the order they were logged. Every sound event must carry a
  // string called name, because the result of Get is dereferenced unchecked.
  std::vector<std::string> Sounds() const {
    std::vector<std::string> names;
    for (const engine::Event& e : events_.events())
      if (e.type == "sound") names.push_back(std::get<std::string>(*e.Get("name")));
    return names;
  }
  std::string dir_;
  // Declared before audio_, which is built on it: members are constructed in this order and
  // destroyed in reverse, so the log outlives the service.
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
  // Three entries from five calls: the repeat and the unknown name returned false and left no
  // event.
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"beep", "boop", "beep"}));
  const engine::EventValue* pitch = events_.events()[1].Get("pitch");
  ASSERT_NE(pitch, nullptr);
  // 1.25 is exact in binary, so it survives the way from float to double unchanged.
  EXPECT_DOUBLE_EQ(std::get<double>(*pitch), 1.25);
}

// Repeated effects vary from the audio's own seeded generator: never the last play's
// draw again, the same draws for the same seed, and none for a sound that asks none.
TEST_F(AudioService, RepeatedEffectsNeverRepeatTheLastPlay) {
  Write("varied.json", R"({"vary": [0.2, 1], "variants": 2, "tracks": [{"wave": "noise", "notes": [[0, 0.1, 800]]}]})");
  Write("level.json", R"({"vary": [0, 0.3], "tracks": [{"notes": [[0, 0.1, 440]]}]})");
  std::string err;
  // Plays one sound 60 times and returns a line of text for each event. The log and the service
  // are new on every call, so two runs differ only by seed and name.
  auto plays = [&](uint64_t seed, const char* name) {
    engine::EventLog log;
    engine::Audio audio(log);
    EXPECT_TRUE(audio.Load(dir_, false, err)) << err;
    audio.Seed(seed);
    for (int i = 0; i < 60; ++i) {
      audio.Play(name, 1.5f);
      // Ends the frame; without it the second play would be refused as a repeat within one frame.
      audio.AfterFrame(1.0f / 60.0f);
    }
    std::vector<std::string> draws;
    for (const engine::Event& e : log.events()) {
      std::string d;
      // A key that the event lacks adds nothing, so the text also shows which values were recorded
      // at all.
      for (const char* key : {"pitch", "gain", "variant"})
        if (const engine::EventValue* v = e.Get(key))
          d += std::string(key) + "=" + (std::holds_alternative<int>(*v) ? std::to_string(std::get<int>(*v))
                                                                          : std::to_string(std::get<double>(*v))) + " ";
      draws.push_back(d);
    }
    return draws;
  };
  for (const char* name : {"varied", "level"}) {
    const std::vector<std::string> a = plays(7, name);
    // One event for each play, so none was refused and the neighbours compared below are
    // consecutive plays.
    ASSERT_EQ(a.size(), 60u);
    for (size_t i = 1; i < a.size(); ++i) EXPECT_NE(a[i], a[i - 1]) << name << " play " << i;
    EXPECT_EQ(plays(7, name), a) << name << ": the same seed sounds the same";
    EXPECT_NE(plays(8, name), a) << name;
  }
  const std::vector<std::string> plain = plays(7, "beep");
  // Only the pitch asked for is there, with no gain or variant. The six decimals come from
  // std::to_string and the trailing space from the lambda.
  EXPECT_EQ(plain.front(), "pitch=1.500000 ") << "a sound without variation plays as asked";
  EXPECT_EQ(plain.back(), plain.front());
}

TEST_F(AudioService, RecordsTheVoiceOfAStolenSound) {
  for (int i = 0; i < engine::Mixer::kVoices; ++i) {
    audio_.Play(i % 2 ? "boop" : "beep");
    // A frame of zero length lifts the once-per-frame rule without letting time pass, so no voice
    // ends and all are busy after the loop.
    audio_.AfterFrame(0.0f);
  }
  // Drops the events of the filling plays, leaving the one that steals.
  events_.Clear();
  audio_.Play("boop");
  ASSERT_EQ(events_.events().size(), 1u);
  const engine::Event& e = events_.events()[0];
  ASSERT_NE(e.Get("voice"), nullptr);
  EXPECT_EQ(std::get<int>(*e.Get("voice")), 0);
  // The loop began with i = 0, an even number, so voice 0 held beep.
  EXPECT_EQ(std::get<std::string>(*e.Get("stolen")), "beep");
}

TEST_F(AudioService, SwitchedOffOrPausedItStartsNothing) {
  audio_.SetEnabled(false);
  EXPECT_FALSE(audio_.Play("beep"));
  audio_.SetEnabled(true);
  audio_.SetPaused(true);
  EXPECT_FALSE(audio_.Play("beep"));
  audio_.SetPaused(false);
  // No frame has ended since the refusals, so this also shows that a refused play does not use up
  // the effect's turn in the frame.
  EXPECT_TRUE(audio_.Play("beep"));
  EXPECT_EQ(Sounds().size(), 1u);
}

// File names sort "boop-2.json" before "boop.json"; the bank is looked up by sound name.
TEST_F(AudioService, FindsASoundWhoseNameBeginsAnother) {
  // '-' comes before '.' in ASCII, so the order of the file names is not the order of the sound
  // names, where boop precedes boop-2.
  Write("boop-2.json", kBeep);
  std::string err;
  ASSERT_TRUE(audio_.Load(dir_, false, err)) << err;
  for (const char* name : {"beep", "boop", "boop-2"}) EXPECT_TRUE(audio_.Has(name)) << name;
}

TEST_F(AudioService, ABadFileIsRefusedByNameAndLeavesAnEmptyBank) {
  Write("broken.json", R"({"tracks": [{"wave": "kazoo", "notes": [[0, 1, 440]]}]})");
  std::string err;
  EXPECT_FALSE(audio_.Load(dir_, false, err));
  // The message gives the file first and then the field, so a fault can be found among many
  // sounds.
  EXPECT_NE(err.find("broken.json: tracks[0].wave"), std::string::npos) << err;
  // beep.json is still good and was loaded in SetUp, yet one bad file empties the whole bank,
  // earlier sounds included.
  EXPECT_FALSE(audio_.Has("beep"));
  // A missing folder counts as success, unlike a file that cannot be parsed.
  EXPECT_TRUE(audio_.Load(dir_ + "/none", false, err)) << "no folder: a silent game";
}
