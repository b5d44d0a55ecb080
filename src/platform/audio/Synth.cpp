// Sound descriptions: parsing and rendering. Everything is deterministic: the noise
// comes from a generator of its own seeded per track, never from the game's random.
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

using nlohmann::json;

constexpr double kPi = 3.14159265358979323846;

// Returns false whatever it is given, so a parser can set the reason and give up in a single
// return statement.
bool Fail(std::string& error, const std::string& where, const std::string& what) {
  error = where + ": " + what;
  return false;
}

// A number in [lo, hi] under `key`, or the default when the key is absent.
bool ReadNumber(const json& o, const char* key, double lo, double hi, double& out,
                const std::string& where, std::string& error) {
  // An absent key leaves `out` as it was, which is how the defaults in SynthTrack and SoundDesc
  // survive parsing.
  auto it = o.find(key);
  if (it == o.end()) return true;
  if (!it->is_number()) return Fail(error, where + "." + key, "must be a number");
  double v = it->get<double>();
  // Both ends are allowed. Written as a negated range so that a NaN, which fails every comparison,
  // is refused too.
  if (!(v >= lo && v <= hi))
    return Fail(error, where + "." + key,
                std::to_string(v) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
  out = v;
  return true;
}

// Refuses a misspelt field, which would otherwise be skipped by the lookups and quietly play with
// its default.
bool OnlyKeys(const json& o, std::initializer_list<const char*> keys, const std::string& where,
              std::string& error) {
  for (auto it = o.begin(); it != o.end(); ++it) {
    bool known = false;
    for (const char* k : keys) known = known || it.key() == k;
    if (!known) return Fail(error, where, "unknown field \"" + it.key() + "\"");
  }
  return true;
}

bool ParseWave(const std::string& s, Wave& w) {
  if (s == "sine") w = Wave::Sine;
  else if (s == "square") w = Wave::Square;
  else if (s == "triangle") w = Wave::Triangle;
  else if (s == "saw") w = Wave::Saw;
  else if (s == "noise") w = Wave::Noise;
  else return false;
  return true;
}

// Expects `out` freshly made: fields the track leaves out keep their defaults and notes are
// appended. On failure `out` may be half filled.
bool ParseTrack(const json& t, const std::string& where, SynthTrack& out, std::string& error) {
  if (!t.is_object()) return Fail(error, where, "must be an object");
  if (!OnlyKeys(t, {"wave", "duty", "volume", "attack", "decay", "sustain", "release", "slide",
                    "vibrato", "noise", "notes"},
                where, error))
    return false;
  if (auto it = t.find("wave"); it != t.end()) {
    if (!it->is_string() || !ParseWave(it->get<std::string>(), out.wave))
      return Fail(error, where + ".wave", "must be one of sine, square, triangle, saw, noise");
  }
  if (!ReadNumber(t, "duty", 0.01, 0.99, out.duty, where, error) ||
      !ReadNumber(t, "volume", 0, 4, out.volume, where, error) ||
      !ReadNumber(t, "attack", 0, 10, out.attack, where, error) ||
      !ReadNumber(t, "decay", 0, 10, out.decay, where, error) ||
      !ReadNumber(t, "sustain", 0, 1, out.sustain, where, error) ||
      !ReadNumber(t, "release", 0, 10, out.release, where, error) ||
      !ReadNumber(t, "slide", -96, 96, out.slide, where, error) ||
      !ReadNumber(t, "noise", 0, 1, out.noise, where, error))
    return false;
  if (auto it = t.find("vibrato"); it != t.end()) {
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
      return Fail(error, where + ".vibrato", "must be [rate Hz, depth semitones]");
    out.vibratoRate = (*it)[0].get<double>();
    out.vibratoDepth = (*it)[1].get<double>();
    // A negative depth is allowed and makes the pitch dip first. A rate of 0 switches the vibrato
    // off in RenderNote, whatever the depth.
    if (out.vibratoRate < 0 || out.vibratoRate > 50 || std::fabs(out.vibratoDepth) > 12)
      return Fail(error, where + ".vibrato", "rate must be 0..50 Hz and depth within 12 semitones");
  }
  auto notes = t.find("notes");
  if (notes == t.end() || !notes->is_array() || notes->empty())
    return Fail(error, where + ".notes", "must be a non-empty list of [start, length, pitch]");
  for (size_t i = 0; i < notes->size(); ++i) {
    const json& n = (*notes)[i];
    const std::string at = where + ".notes[" + std::to_string(i) + "]";
    if (!n.is_array() || n.size() != 3 || !n[0].is_number() || !n[1].is_number())
      return Fail(error, at, "must be [start, length, pitch]");
    SynthNote note;
    note.start = n[0].get<double>();
    note.length = n[1].get<double>();
    if (!(note.start >= 0 && note.start <= 10000) || !(note.length > 0 && note.length <= 10000))
      return Fail(error, at, "start must be 0 or more and length more than 0 (beats)");
    if (n[2].is_number()) {
      note.frequency = n[2].get<double>();
    } else if (!n[2].is_string() || !NoteFrequency(n[2].get<std::string>(), note.frequency)) {
      return Fail(error, at, "pitch must be Hz or a note name like \"C#5\"");
    }
    // Checked after both forms of pitch, since NoteFrequency looks only at the spelling: "C-1" is
    // a well-formed name but comes to about 8.18 Hz and is refused here.
    if (!(note.frequency >= 10 && note.frequency <= 20000)) return Fail(error, at, "pitch must be 10..20000 Hz");
    out.notes.push_back(note);
  }
  return true;
}

// The generator of a track's noise: a 32-bit xorshift, the same sequence every render.
struct Noise {
  // Must not be 0: shifts and xors of 0 give 0 again, and the noise would stick at -1.
  uint32_t state;
  double Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Maps the state, 1 to 2^32 - 1, to a level strictly between -1 and 1.
    return static_cast<double>(state) / 2147483648.0 - 1.0;
  }
};

double Envelope(const SynthTrack& t, double age, double held) {
  auto sustained = [&t](double a) {
    if (a < t.attack) return t.attack > 0 ? a / t.attack : 1.0;
    a -= t.attack;
    // With a decay of 0 the test fails before the division. With decay 0.05 and sustain 0.7, the
    // level 0.025 s into the decay is 0.85.
    if (a < t.decay) return 1.0 - (1.0 - t.sustain) * (a / t.decay);
    return t.sustain;
  };
  if (age < held) return sustained(age);
  const double atRelease = sustained(held);
  if (t.release <= 0) return 0;
  const double r = (age - held) / t.release;
  return r >= 1 ? 0 : atRelease * (1 - r);
}

// The band-limited step: a square's or a saw's jump is drawn as the integral of a
// windowed sinc (cut at 0.45 of the rate), so their harmonics above half the sample
// rate do not fold back as off-key whistles. The table holds the smooth step from
// kStepSide samples before the jump to kStepSide after, in kStepSteps per sample.
constexpr int kStepSide = 24;
// Gives a table of 2 * 24 * 64 + 1 = 3073 points; the extra one lets both ends have a point, with
// the jump exactly on point 1536.
constexpr int kStepSteps = 64;

// Built on the first call and shared by every later one. It sums the windowed sinc point by point,
// then scales it to run from about 0 to 1.
const std::vector<float>& SmoothStep() {
  static const std::vector<float> table = [] {
    const int n = 2 * kStepSide * kStepSteps + 1;
    std::vector<double> kernel(static_cast<size_t>(n));
    const double cut = 0.45;
    for (int i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / kStepSteps - kStepSide;  // samples
      const double x = 2 * cut * t;
      // The middle point has x = 0, where the quotient would be 0 / 0; its limit is 1.
      const double sinc = std::fabs(x) < 1e-12 ? 1.0 : std::sin(kPi * x) / (kPi * x);
      const double w = static_cast<double>(i) / (n - 1);
      // The Blackman window falls to 0 at both ends, so cutting the sinc off there adds no jump of
      // its own.
      const double blackman = 0.42 - 0.5 * std::cos(2 * kPi * w) + 0.08 * std::cos(4 * kPi * w);
      kernel[static_cast<size_t>(i)] = sinc * blackman;
    }
    double total = 0;
    for (double k : kernel) total += k;
    std::vector<float> out(static_cast<size_t>(n));
    double sum = 0;
    for (int i = 0; i < n; ++i) {
      // Half of this point's weight lies before it: the step is at its midpoint.
      sum += kernel[static_cast<size_t>(i)] * 0.5;
      // Dividing by the total makes the step end at 1, the height of the naive jump, so the
      // correction in AddStep dies away at its edges.
      out[static_cast<size_t>(i)] = static_cast<float>(sum / total);
      sum += kernel[static_cast<size_t>(i)] * 0.5;
    }
    return out;
  }();
  return table;
}

// Adds a band-limited jump of `height` at sample time `at` (fractional) to `out`,
// less the naive jump the oscillator already wrote.
void AddStep(std::vector<float>& out, double at, double height) {
  const std::vector<float>& r = SmoothStep();
  // The smooth step begins before the jump, so the correction reaches back into samples already
  // written as well as ahead into ones still to come. That is why it adds to `out`, and why the
  // loop is held to the buffer's ends.
  const long first = static_cast<long>(std::ceil(at - kStepSide));
  const long last = static_cast<long>(std::floor(at + kStepSide));
  for (long i = std::max(first, 0L); i <= last && i < static_cast<long>(out.size()); ++i) {
    // The place in the table, with a fraction to interpolate by. For a jump at 100.25, sample 100
    // reads point (24 - 0.25) * 64 = 1520 and sample 101 reads point 1584.
    const double u = (static_cast<double>(i) - at + kStepSide) * kStepSteps;
    const long k = static_cast<long>(u);
    // Interpolation needs the next point too. At the table's very end the smooth and the naive
    // step are both 1, so skipping it loses nothing.
    if (k < 0 || k + 1 >= static_cast<long>(r.size())) continue;
    const double f = u - static_cast<double>(k);
    const double smooth = r[static_cast<size_t>(k)] + (r[static_cast<size_t>(k) + 1] - r[static_cast<size_t>(k)]) * f;
    const double naive = static_cast<double>(i) >= at ? 1.0 : 0.0;
    out[static_cast<size_t>(i)] += static_cast<float>(height * (smooth - naive));
  }
}

// Expects `phase` in [0, 1). The square and the saw are naive here, with hard jumps of 2;
// RenderNote smooths those through AddStep, and the heights there must match these.
double Oscillator(Wave w, double phase, double duty) {
  switch (w) {
    case Wave::Sine: return std::sin(2 * kPi * phase);
    // Less its mean 2 duty - 1, so that a narrow pulse carries no offset that thumps
    // on and off with every note.
    case Wave::Square: return (phase < duty ? 1.0 : -1.0) - (2 * duty - 1);
    // Both halves meet at 1 in mid-period and at -1 on the wrap, so there is no jump to correct.
    case Wave::Triangle: return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
    case Wave::Saw: return 2 * phase - 1;
    case Wave::Noise: return 0;  // handled by the caller
  }
  return 0;
}

// Adds one note to `out`, so overlapping notes and tracks sum without a clamp. Phase, envelope and
// noise all start afresh with each note.
void RenderNote(const SynthTrack& t, const SynthNote& n, double beat, uint32_t seed,
                std::vector<float>& out, double gain) {
  const double held = n.length * beat;
  const double total = held + t.release;
  // Start and count are rounded just as in SoundLength, so without a set length the last release
  // fits the buffer; with one, the loop below cuts off what runs past it.
  const long first = static_cast<long>(std::llround(n.start * beat * kSampleRate));
  const long count = static_cast<long>(std::ceil(total * kSampleRate));
  Noise noise{seed ? seed : 1u};
  double phase = 0, held_noise = noise.Next();
  for (long i = 0; i < count && first + i < static_cast<long>(out.size()); ++i) {
    const double age = static_cast<double>(i) / kSampleRate;
    const double env = Envelope(t, age, held);
    // The slide runs over the held part and stays at its end through the release.
    double semis = t.slide * std::min(age / std::max(held, 1e-9), 1.0);
    if (t.vibratoRate > 0) semis += t.vibratoDepth * std::sin(2 * kPi * t.vibratoRate * age);
    // Twelve semitones double the frequency: a slide of 12 is 6 semitones up halfway through the
    // held part, about 1.414 times the note's pitch.
    const double f = n.frequency * std::exp2(semis / 12.0);
    // Held to half a period per sample, however far a slide takes the pitch, so a sample passes
    // one wrap at most.
    const double dt = std::min(f / kSampleRate, 0.5);
    const double before = phase;
    phase += dt;
    bool wrapped = phase >= 1.0;
    const double at = static_cast<double>(first + i);
    if (t.wave == Wave::Square || t.wave == Wave::Saw) {
      // The jumps this sample passed, where between the samples they fell.
      const double scale = env * gain * (1 - t.noise);
      // The phase went from `before` to `before + dt` between the last sample and this one, so the
      // wrap's share of that way gives its time: from 0.95 with dt 0.1 it fell half a sample ago.
      if (wrapped) AddStep(out, at - 1 + (1.0 - before) / dt, (t.wave == Wave::Square ? 2.0 : -2.0) * scale);
      // The phase is not wrapped back yet, so a falling edge in the next period shows up at duty +
      // 1: with duty 0.1, going from 0.9 to 1.2 passes 1.1.
      if (t.wave == Wave::Square)
        for (double edge : {t.duty, t.duty + 1})
          if (before < edge && phase >= edge) AddStep(out, at - 1 + (edge - before) / dt, -2.0 * scale);
    }
    // Only now, after the edge tests that need the unwrapped phase, is it brought back into the
    // range Oscillator expects.
    phase -= std::floor(phase);
    double v;
    if (t.wave == Wave::Noise) {
      // Pitched noise: a new random level every period, so the note's pitch colours it.
      if (wrapped) held_noise = noise.Next();
      v = held_noise;
    } else {
      v = Oscillator(t.wave, phase, t.duty);
      // A fresh level every sample, unlike the held level of the noise wave. The tone shrinks by
      // the same share as `scale` above, so the step corrections still fit it.
      if (t.noise > 0) v = v * (1 - t.noise) + noise.Next() * t.noise;
    }
    out[first + i] += static_cast<float>(v * env * gain);
  }
}

}  // namespace

// Takes a capital letter, an optional # or b, an optional minus and exactly one digit; "A10" and
// "a4" are refused. `hz` is written only on success.
bool NoteFrequency(const std::string& name, double& hz) {
  static constexpr int kSemis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return false;
  int semis = kSemis[name[0] - 'A'];
  size_t i = 1;
  // The octave stays the written one, so "Cb4" is semitone -1 of octave 4, the same pitch as "B3".
  if (name[i] == '#') ++semis, ++i;
  else if (name[i] == 'b') --semis, ++i;
  if (i >= name.size()) return false;
  bool negative = name[i] == '-';
  if (negative) ++i;
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return false;
  int octave = (name[i] - '0') * (negative ? -1 : 1);
  // MIDI numbering, with C4 at 60: "A4" gives 12 * 5 + 9 = 69, hence 440 Hz.
  int midi = 12 * (octave + 1) + semis;
  hz = 440.0 * std::exp2((midi - 69) / 12.0);
  return true;
}

// Starts from a clean description and stops at the first problem, so `error` names just one. After
// a failure `out` may hold part of the sound and should not be rendered.
bool ParseSound(const std::string& text, SoundDesc& out, std::string& error) {
  out = SoundDesc{};
  // With exceptions switched off, bad JSON comes back as a discarded value.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) return Fail(error, "sound", "not valid JSON");
  if (!j.is_object()) return Fail(error, "sound", "must be a JSON object");
  // "comment" is accepted but not read, which leaves room for notes in a format without comments.
  if (!OnlyKeys(j, {"volume", "tempo", "ducksMusic", "length", "vary", "variants", "tracks", "comment"}, "sound",
                error))
    return false;
  if (!ReadNumber(j, "volume", 0, 4, out.volume, "sound", error) ||
      !ReadNumber(j, "tempo", 1, 1000, out.tempo, "sound", error) ||
      !ReadNumber(j, "length", 0, 10000, out.length, "sound", error))
    return false;
  if (auto it = j.find("vary"); it != j.end()) {
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
      return Fail(error, "sound.vary", "must be [pitch semitones, gain dB]");
    out.varyPitch = (*it)[0].get<double>();
    out.varyGain = (*it)[1].get<double>();
    if (!(out.varyPitch >= 0 && out.varyPitch <= 2) || !(out.varyGain >= 0 && out.varyGain <= 6))
      return Fail(error, "sound.vary", "pitch must be 0..2 semitones and gain 0..6 dB");
  }
  if (auto it = j.find("variants"); it != j.end()) {
    // Tests the JSON type, so 2.0 is refused although it is whole.
    if (!it->is_number_integer() || it->get<int>() < 1 || it->get<int>() > 4)
      return Fail(error, "sound.variants", "must be a whole number 1..4");
    out.variants = it->get<int>();
  }
  if (auto it = j.find("ducksMusic"); it != j.end()) {
    if (!it->is_boolean()) return Fail(error, "sound.ducksMusic", "must be true or false");
    out.ducksMusic = it->get<bool>();
  }
  auto tracks = j.find("tracks");
  if (tracks == j.end() || !tracks->is_array() || tracks->empty())
    return Fail(error, "sound.tracks", "must be a non-empty list of tracks");
  for (size_t i = 0; i < tracks->size(); ++i) {
    SynthTrack t;
    if (!ParseTrack((*tracks)[i], "tracks[" + std::to_string(i) + "]", t, error)) return false;
    out.tracks.push_back(std::move(t));
  }
  // Comes last because the length depends on the tempo and every note. It bounds the buffer
  // RenderSound allocates to 5,292,000 samples.
  if (SoundLength(out) > 120L * kSampleRate) return Fail(error, "sound", "longer than 120 seconds");
  return true;
}

long SoundLength(const SoundDesc& desc) {
  const double beat = 60.0 / desc.tempo;
  // A set length wins over the notes, cutting tails that pass it or leaving silence after them: 8
  // beats at tempo 120 are 4 s, or 176400 samples.
  if (desc.length > 0) return static_cast<long>(std::llround(desc.length * beat * kSampleRate));
  long length = 0;
  for (const SynthTrack& t : desc.tracks)
    for (const SynthNote& n : t.notes) {
      long first = static_cast<long>(std::llround(n.start * beat * kSampleRate));
      long count = static_cast<long>(std::ceil((n.length * beat + t.release) * kSampleRate));
      // Takes the latest end over all notes, since a long early note can outlast the last one
      // listed.
      length = std::max(length, first + count);
    }
  return length;
}

void RenderSound(const SoundDesc& desc, std::vector<float>& out, int variant) {
  out.assign(static_cast<size_t>(SoundLength(desc)), 0.0f);
  const double beat = 60.0 / desc.tempo;
  // Unsigned arithmetic, so the overflow wraps in a defined way and each variant starts from its
  // own seed.
  uint32_t seed = 0x9E3779B9u + 0x85EBCA6Bu * static_cast<uint32_t>(variant);
  for (const SynthTrack& t : desc.tracks) {
    // The seed moves on with every note, so no two share a noise sequence by position. Inserting a
    // note therefore changes the noise of those after it.
    for (const SynthNote& n : t.notes) RenderNote(t, n, beat, seed += 0x6D2B79F5u, out, t.volume * desc.volume);
  }
}

}  // namespace engine
