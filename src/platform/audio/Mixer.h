// The mix of every sound that plays: a fixed set of effect voices (a new effect takes
// the oldest voice when all are busy), one looping music voice that steps back under
// jingles, and a limiter, so that many sounds at once never clip. Mono, 44.1 kHz.
// No allocation and no file access: buffers are made at load, voices are a fixed array.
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

  struct Started {
    int voice = -1;
    // The sound cut to make room, or null when a voice was free.
    const SoundBuffer* stolen = nullptr;
  };
  // Starts an effect at `pitch` times its speed (and frequency).
  Started Start(const SoundBuffer& sound, float pitch);
  // Loops `sound` on the music voice; the same music already playing goes on.
  void StartMusic(const SoundBuffer& sound);
  void StopMusic();
  const SoundBuffer* music() const { return music_.sound; }
  double musicPosition() const { return music_.position; }  // samples into the loop
  // Cuts every effect (the music keeps its place).
  void StopEffects();

  // Mixes the next `n` samples into `out`.
  void Render(int16_t* out, int n);
  // Moves every voice on by `n` samples without mixing (nothing is listening).
  void Advance(int n);

  int ActiveVoices() const;
  const SoundBuffer* VoiceSound(int i) const { return voices_[i].sound; }

 private:
  struct Voice {
    const SoundBuffer* sound = nullptr;
    double position = 0;  // samples into the sound
    double rate = 1;
    uint64_t order = 0;   // when it started: the lowest is the oldest
  };
  static constexpr int kBlock = 512;
  static constexpr float kDuckRamp = 1.0f / (0.08f * 44100.0f);  // gain per sample
  void RenderBlock(int16_t* out, int n);
  void StepMusicGain(int n);
  float MusicTarget() const { return duckRemaining_ > 0 ? kDuckedMusic : 1.0f; }

  Voice voices_[kVoices];
  Voice music_;
  uint64_t started_ = 0;
  long duckRemaining_ = 0;  // samples of jingle left
  float musicGain_ = 1;
  float limiterGain_ = 1;
  float mix_[kBlock] = {};
};

}  // namespace engine
