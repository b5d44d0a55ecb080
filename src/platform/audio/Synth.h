// Our synthesiser: a sound described as data (tracks of notes played by one simple
// instrument each) rendered into mono samples at load, never while a frame runs.
#pragma once

#include <string>
#include <vector>

namespace engine {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct SynthNote {
  double start = 0;   // beats from the sound's start
  double length = 0;  // beats until the note is released
  double frequency = 440;  // Hz
};

// One instrument and the notes it plays.
struct SynthTrack {
  Wave wave = Wave::Square;
  double duty = 0.5;       // share of the period a square wave is high
  double volume = 1;
  double attack = 0.002, decay = 0.05, sustain = 0.7, release = 0.05;  // seconds; sustain 0..1
  double slide = 0;        // semitones the pitch moves over each note's length
  double vibratoRate = 0;  // Hz
  double vibratoDepth = 0; // semitones
  double noise = 0;        // share of white noise mixed into the tone, 0..1
  std::vector<SynthNote> notes;
};

struct SoundDesc {
  double volume = 1;
  // How far each play may stray from the last, drawn by the game: up to this many
  // semitones either way and this many dB either way. 0: every play the same.
  double varyPitch = 0;
  double varyGain = 0;
  // Renders kept of the sound, each with its own noise: a play picks one.
  int variants = 1;
  double tempo = 60;       // beats per minute: at 60 a beat is a second
  bool ducksMusic = false; // the music steps back while it plays (the jingles)
  double length = 0;       // beats; 0: until the last release ends. A loop sets it to its bars.
  std::vector<SynthTrack> tracks;
};

inline constexpr int kSampleRate = 44100;

// Parses a sound file's text. False with a one-line reason (field and value) on error.
bool ParseSound(const std::string& text, SoundDesc& out, std::string& error);
// Length in samples of the rendered sound: the last release's end.
long SoundLength(const SoundDesc& desc);
// Renders the sound into `out` (SoundLength samples, mono, about -1..1). Each
// `variant` draws its own noise; the tones are the same in all of them.
void RenderSound(const SoundDesc& desc, std::vector<float>& out, int variant = 0);
// "A4" = 440 Hz, "C#5", "Bb3"; false on anything else.
bool NoteFrequency(const std::string& name, double& hz);

}  // namespace engine
