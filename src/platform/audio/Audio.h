// The audio service game code talks to: Play("gift", pitch) starts an effect,
// PlayMusic("music") loops the music. Sounds are rendered from content/sounds/ at load;
// a device (OpenAL, at the edge of the program) or an offline file pulls the mix.
// Headless runs record a "sound" event for every effect started.
#pragma once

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

  // Reads every *.json in `dir` (a missing folder is an empty bank). With
  // `renderSamples` false only lengths are kept (nothing will listen). False with
  // "file: reason" on the first bad file; the bank is then empty.
  bool Load(const std::string& dir, bool renderSamples, std::string& error);
  // Renders the samples of at most `count` sounds that Load kept without them, so a
  // boot that must stay in short steps (the browser's) spreads the synthesis over
  // frames. True once every sound in the bank has its samples.
  bool RenderPending(size_t count);
  bool Has(std::string_view name) const { return Find(name) != nullptr; }
  std::vector<std::string> Names() const;

  // Starts an effect now, at `pitch` times its speed. Does nothing (false) when sound
  // is off or paused, the name is not in the bank, or the same effect already started
  // in this frame (a second copy would only be louder).
  bool Play(std::string_view name, float pitch = 1.0f);
  // Loops the music; the same music already playing goes on where it is.
  void PlayMusic(std::string_view name);

  // The player's switch: off stops every effect and silences the output; the music
  // keeps its place for when it comes back on.
  void SetEnabled(bool on);
  bool enabled() const { return enabled_; }
  // The window minimised or the page hidden: the output stops until resumed.
  void SetPaused(bool paused);
  bool paused() const { return paused_; }

  // Not owned; null: the mix only advances (headless without a file).
  void SetOutput(AudioOutput* output) { output_ = output; }
  // End of a frame of `dt` real seconds: the output takes the frame's samples.
  void AfterFrame(float dt);
  Mixer& mixer() { return mixer_; }

 private:
  struct Entry {
    std::string name;
    SoundBuffer buffer;
    long lastFrame = -1;  // frame it last started in
  };
  Entry* Find(std::string_view name);
  const Entry* Find(std::string_view name) const;
  int FrameSamples(float dt);

  EventLog& events_;
  std::vector<Entry> bank_;  // sorted by name
  // Descriptions of the sounds loaded without samples, by their bank entry's name.
  std::vector<std::pair<std::string, SoundDesc>> pending_;
  Mixer mixer_;
  AudioOutput* output_ = nullptr;
  bool enabled_ = true;
  bool paused_ = false;
  long frame_ = 0;
  double sampleCarry_ = 0;
};

}  // namespace engine
