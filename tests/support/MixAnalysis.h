// Measuring a mix the way a sound designer would: loudness on the K-weighted scale
// (momentary 400 ms, short-term 3 s, integrated with the absolute and relative gates),
// DC, the spectrum's energy by band, and how much of a tone lies off its harmonics
// (alias products). Mono, 44.1 kHz, samples in -1..1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mix {

constexpr double kRate = 44100;
// What the meters read for digital silence.
constexpr double kSilence = -120;

std::vector<float> FromPcm(const std::vector<int16_t>& pcm);

// The K-weighting: the head's high shelf, then the low-cut.
std::vector<double> KWeighted(const std::vector<float>& x);

// Loudness of every window of `seconds`, a window each 100 ms, in LUFS.
std::vector<double> WindowLoudness(const std::vector<float>& x, double seconds);
inline std::vector<double> Momentary(const std::vector<float>& x) { return WindowLoudness(x, 0.4); }
inline std::vector<double> ShortTerm(const std::vector<float>& x) { return WindowLoudness(x, 3.0); }
double MaxOf(const std::vector<double>& v);
double MinOf(const std::vector<double>& v);
// Integrated loudness: 400 ms blocks, gated at -70 LUFS and 10 LU under the ungated mean.
double Integrated(const std::vector<float>& x);

double Mean(const std::vector<float>& x, std::size_t from = 0, std::size_t to = SIZE_MAX);
double PeakDb(const std::vector<float>& x);

// Power spectrum of `n` samples (a power of two) from `from`, Hann-windowed: n/2 + 1 bins.
std::vector<double> PowerSpectrum(const std::vector<float>& x, std::size_t from, std::size_t n);
// Share of the power between `lo` and `hi` Hz.
double BandShare(const std::vector<double>& spectrum, double lo, double hi);
// Power off the harmonics of `f0` (more than `width` bins from every k f0 under half
// the rate, DC left out) against all of it, in dB.
double OffHarmonicDb(const std::vector<double>& spectrum, double f0, int width = 4);

}  // namespace mix
