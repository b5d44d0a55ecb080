// The audio service game code talks to: Play("gift", pitch) starts an effect,
// PlayMusic("music") loops the music. Sounds are rendered from content/sounds/ at load;
// a device (OpenAL, at the edge of the program) or an offline file pulls the mix.
// Headless runs record a "sound" event for every effect started, with the pitch, gain
// and variant it was started with, so that the mix can be made again from the events.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/audio/Synth.h"

namespace engine {

class EventLog;

// Where the mix goes. Called once a frame with the samples the frame lasted; a device
// may take more or fewer, as its own clock asks.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // `on` false: the player switched sound off; the output plays silence.
  virtual void Pump(Mixer& mixer, int frameSamples, bool on) = 0;
  virtual void SetPaused(bool paused) { (void)paused; }
};

class Audio {
 public:
  // The name of the effect every button press plays.
  static constexpr const char* kButtonTap = "tap";

  explicit Audio(EventLog& events) : events_(events) {}

  // Reads every *.json in `dir`: regular files under a size cap, whose notes render
  // in bounded time. A folder that cannot be opened is an empty bank, with one line
  // naming it in `warnings`. With `renderSamples` false only lengths are kept (nothing
  // will listen). False with "file: reason" on the first bad file; the bank is then empty.
  bool Load(const std::string& dir, bool renderSamples, std::string& error,
            std::vector<std::string>* warnings = nullptr);
  // Renders the samples of at most `count` sounds that Load kept without them, so a
  // boot that must stay in short steps (the browser's) spreads the synthesis over
  // frames. True once every sound in the bank has its samples.
  bool RenderPending(size_t count);
  bool Has(std::string_view name) const { return Find(name) != nullptr; }
  std::vector<std::string> Names() const;

  // The variation of repeated effects comes from a generator of its own, seeded from
  // the game's seed: the same run sounds the same, and the gameplay's draws are untouched.
  void Seed(uint64_t seed);

  // Starts an effect now, at `pitch` times its speed, varied as its file says (a
  // little pitch and level, one of its variants) so that no play repeats the last
  // one sample for sample. Does nothing (false) when sound is off or paused, the name
  // is not in the bank, or the same effect already started in this frame (a second
  // copy would only be louder).
  bool Play(std::string_view name, float pitch = 1.0f);
  // Loops the music, and `then` after each pass when given (the two take turns); the
  // music already playing finishes its pass first.
  void PlayMusic(std::string_view name, std::string_view then = {});
  // A level is loading: jingles still sounding fade out.
  void FadeJingles() { mixer_.FadeJingles(); }

  // The player's switch: off stops every effect and silences the output; the music
  // keeps its place for when it comes back on.
  void SetEnabled(bool on);
  bool enabled() const { return enabled_; }
  // The player's music switch: off silences the music alone (it keeps its place).
  void SetMusicEnabled(bool on) { mixer_.SetMusicOn(on); }
  bool musicEnabled() const { return mixer_.musicOn(); }
  // The window minimised or the page hidden: the output stops until resumed.
  void SetPaused(bool paused);
  bool paused() const { return paused_; }
  // The player paused the game: silent the same way, whatever the window does.
  void SetGamePaused(bool paused);

  // Not owned; null: the mix only advances (headless without a file).
  void SetOutput(AudioOutput* output) { output_ = output; }
  // End of a frame of `dt` real seconds: the output takes the frame's samples.
  void AfterFrame(float dt);
  Mixer& mixer() { return mixer_; }

 private:
  struct Entry {
    std::string name;
    std::vector<SoundBuffer> variants;  // at least one
    double varyPitch = 0;  // semitones either way
    double varyGain = 0;   // dB either way
    long lastFrame = -1;   // frame it last started in
    // The last play's draw: cents, tenths of a dB, variant.
    int lastCents = 0, lastTenths = 0, lastVariant = -1;
  };
  struct Draw {
    int cents = 0, tenths = 0, variant = 0;
  };
  Entry* Find(std::string_view name);
  const Entry* Find(std::string_view name) const;
  int FrameSamples(float dt);
  Draw Vary(Entry& e);
  uint64_t NextRandom();

  EventLog& events_;
  std::vector<Entry> bank_;  // sorted by name
  // Descriptions of the sounds loaded without samples, by their bank entry's name.
  std::vector<std::pair<std::string, SoundDesc>> pending_;
  Mixer mixer_;
  AudioOutput* output_ = nullptr;
  bool enabled_ = true;
  bool paused_ = false;
  bool gamePaused_ = false;
  long frame_ = 0;
  double sampleCarry_ = 0;
  uint64_t vary_ = 0;  // the variation generator's state
};

}  // namespace engine
