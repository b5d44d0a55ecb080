// The mix of every sound that plays: a fixed set of effect voices (a new effect takes
// the oldest voice when all are busy), one looping music voice that steps back under
// jingles, a DC blocker and a limiter, so that many sounds at once never clip. Mono,
// 44.1 kHz. No allocation and no file access: buffers are made at load, voices are a
// fixed array.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// A rendered sound. `samples` stays empty when nothing will be heard (a headless run
// without an audio file): the mixer then tracks the voices by `length` alone.
struct SoundBuffer {
  std::vector<float> samples;
  long length = 0;  // samples
  bool ducksMusic = false;
};

class Mixer {
 public:
  static constexpr int kVoices = 12;
  static constexpr float kLimit = 0.89f;        // the limiter's ceiling, about -1 dBFS
  static constexpr float kEffectsGain = 0.8f;
  static constexpr float kMusicGain = 0.45f;
  static constexpr float kDuckedMusic = 0.25f;  // music gain under a jingle, of kMusicGain
  // A jingle cut by a level load fades over this many samples (about 40 ms).
  static constexpr int kJingleFade = 1764;
  // Copies of one sound at once; a new one fades the oldest out over kChokeFade
  // samples (10 ms), so a stream of pickups does not pile up into the limiter.
  static constexpr int kCopies = 2;
  static constexpr int kChokeFade = 441;
  // The limiter counts as acting below this gain (1 dB of reduction); less, on its way
  // back after a peak, is not heard.
  static constexpr float kLimiting = 0.891f;

  struct Started {
    int voice = -1;
    // The sound cut to make room, or null when a voice was free.
    const SoundBuffer* stolen = nullptr;
  };
  // Starts an effect at `pitch` times its speed (and frequency) and `gain` times its level.
  Started Start(const SoundBuffer& sound, float pitch, float gain = 1.0f);
  // Loops `sound` on the music voice, and after each pass `then` when it is given (the
  // two take turns). The music already playing goes on to the end of its pass first;
  // only a silent music voice starts at once.
  void StartMusic(const SoundBuffer& sound, const SoundBuffer* then = nullptr);
  void StopMusic();
  const SoundBuffer* music() const { return music_.sound; }
  double musicPosition() const { return music_.position; }  // samples into the loop
  // The player's music switch: off fades the music out; it keeps its place meanwhile.
  void SetMusicOn(bool on);
  bool musicOn() const { return musicOn_; }
  // Cuts every effect (the music keeps its place).
  void StopEffects();
  // Fades out every jingle still sounding (a level is loading) and lets the music back up.
  void FadeJingles();

  // Mixes the next `n` samples into `out`.
  void Render(int16_t* out, int n);
  // Moves every voice on by `n` samples without mixing (nothing is listening).
  void Advance(int n);

  int ActiveVoices() const;
  const SoundBuffer* VoiceSound(int i) const { return voices_[i].sound; }
  // Samples rendered, and of them those the limiter turned down by more than 1 dB.
  long renderedSamples() const { return rendered_; }
  long limitedSamples() const { return limited_; }

 private:
  struct Voice {
    const SoundBuffer* sound = nullptr;
    double position = 0;  // samples into the sound
    double rate = 1;
    float gain = 1;
    int fadeLeft = 0;     // samples of a fade-out left; 0: not fading
    int fadeLength = 1;   // samples the fade-out takes
    uint64_t order = 0;   // when it started: the lowest is the oldest
  };
  static constexpr int kBlock = 512;
  static constexpr float kDuckRamp = 1.0f / (0.08f * 44100.0f);  // gain per sample
  void RenderBlock(int16_t* out, int n);
  void StepMusicGain(int n);
  void MoveMusic(long n);
  const SoundBuffer* NextMusic() const;
  float MusicTarget() const { return !musicOn_ ? 0.0f : duckRemaining_ > 0 ? kDuckedMusic : 1.0f; }

  Voice voices_[kVoices];
  Voice music_;
  // The pair the music takes turns between.
  const SoundBuffer* musicFirst_ = nullptr;
  const SoundBuffer* musicThen_ = nullptr;
  bool musicOn_ = true;
  uint64_t started_ = 0;
  long duckRemaining_ = 0;  // samples of jingle left
  float musicGain_ = 1;
  float limiterGain_ = 1;
  float dcIn_ = 0, dcOut_ = 0;  // the DC blocker's last input and output
  long rendered_ = 0, limited_ = 0;
  float mix_[kBlock] = {};
};

}  // namespace engine
