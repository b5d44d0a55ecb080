// The meters behind the audio tests.
#include "support/MixAnalysis.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace mix {

namespace {

// Turns mono samples into loudness, level and spectrum figures. For loudness, KWeighted filters
// the samples, StepPowers averages their squares over 100 ms steps, and WindowLoudness and
// Integrated combine those steps before Lufs converts them to a logarithmic scale. For spectra,
// PowerSpectrum windows and transforms one stretch, and BandShare and OffHarmonicDb sum its bins.
// Filter state lives in local objects, so calls do not affect one another.
constexpr double kPi = 3.14159265358979323846;

// A second-order filter with its coefficients already divided by a0. It remembers two inputs and
// two outputs, so each signal needs a fresh one, starting from zeros.
struct Biquad {
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double Step(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    // The older value moves first; the other order would overwrite x1 before it is kept.
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// The two stages from their analogue prototypes, so that they hold at 44.1 kHz as at 48.
Biquad Shelf() {
  const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
  // The tangent makes up for the frequency warping of the bilinear transform, so the corner stays
  // at f0 for this rate.
  const double k = std::tan(kPi * f0 / kRate);
  // About 4 dB gives a factor of 1.585, the gain reached at half the rate, while a constant input
  // passes with gain 1.
  const double vh = std::pow(10.0, gainDb / 20.0);
  const double vb = std::pow(vh, 0.4996667741545416);
  const double a0 = 1.0 + k / q + k * k;
  return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
          2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Biquad LowCut() {
  const double f0 = 38.13547087602444, q = 0.5003270373238773;
  const double k = std::tan(kPi * f0 / kRate);
  const double a0 = 1.0 + k / q + k * k;
  // The numerator sums to zero, so a constant offset dies away and adds nothing lasting to the
  // loudness.
  return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

// A mean square of 1 reads -0.691; zero is caught because its logarithm is minus infinity.
double Lufs(double meanSquare) { return meanSquare > 0 ? -0.691 + 10.0 * std::log10(meanSquare) : kSilence; }

// Mean square of the K-weighted signal in each 100 ms step.
std::vector<double> StepPowers(const std::vector<float>& x) {
  const std::vector<double> k = KWeighted(x);
  const size_t step = static_cast<size_t>(kRate / 10);
  std::vector<double> p;
  // A step is 4410 samples and an incomplete last one is dropped: 10000 samples give two steps and
  // leave 1180 unused.
  for (size_t i = 0; i + step <= k.size(); i += step) {
    double s = 0;
    for (size_t j = i; j < i + step; ++j) s += k[j] * k[j];
    p.push_back(s / static_cast<double>(step));
  }
  return p;
}

// Transforms in place, and the length must be a power of two.
void Fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  // j counts in bit-reversed order, and i < j swaps each pair once: with n = 8, i = 1 swaps with
  // 4, and i = 4 finds j = 1 and leaves it.
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2.0 * kPi / static_cast<double>(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> t = 1;
      for (size_t j = 0; j < len / 2; ++j, t *= w) {
        const std::complex<double> u = a[i + j], v = a[i + j + len / 2] * t;
        a[i + j] = u + v;
        a[i + j + len / 2] = u - v;
      }
    }
  }
}

}  // namespace

std::vector<float> FromPcm(const std::vector<int16_t>& pcm) {
  std::vector<float> x(pcm.size());
  for (size_t i = 0; i < pcm.size(); ++i) x[i] = static_cast<float>(pcm[i]) / 32768.0f;
  return x;
}

std::vector<double> KWeighted(const std::vector<float>& x) {
  Biquad a = Shelf(), b = LowCut();
  std::vector<double> y(x.size());
  for (size_t i = 0; i < x.size(); ++i) y[i] = b.Step(a.Step(x[i]));
  return y;
}

std::vector<double> WindowLoudness(const std::vector<float>& x, double seconds) {
  const std::vector<double> p = StepPowers(x);
  // 0.4 s becomes 4 steps and 3 s becomes 30. The length must round to at least one step, since w
  // is a divisor below.
  const size_t w = static_cast<size_t>(std::lround(seconds * 10));
  std::vector<double> out;
  // A signal shorter than the window gives an empty list, which MaxOf and MinOf read as kSilence.
  for (size_t i = 0; i + w <= p.size(); ++i) {
    double s = 0;
    for (size_t j = i; j < i + w; ++j) s += p[j];
    out.push_back(Lufs(s / static_cast<double>(w)));
  }
  return out;
}

double MaxOf(const std::vector<double>& v) { return v.empty() ? kSilence : *std::max_element(v.begin(), v.end()); }
double MinOf(const std::vector<double>& v) { return v.empty() ? kSilence : *std::min_element(v.begin(), v.end()); }

double Integrated(const std::vector<float>& x) {
  const std::vector<double> p = StepPowers(x);
  std::vector<double> blocks;  // mean squares of the 400 ms blocks, 75 % overlapped
  for (size_t i = 0; i + 4 <= p.size(); ++i) blocks.push_back((p[i] + p[i + 1] + p[i + 2] + p[i + 3]) / 4);
  auto gatedMean = [&blocks](double gate) {
    double s = 0;
    size_t n = 0;
    for (double b : blocks)
      if (Lufs(b) > gate) s += b, ++n;
    return n ? s / static_cast<double>(n) : 0.0;
  };
  const double ungated = gatedMean(-70);
  if (ungated <= 0) return kSilence;
  // The second gate follows from the first pass: an ungated -20 LUFS keeps the blocks above -30.
  return Lufs(gatedMean(Lufs(ungated) - 10));
}

double Mean(const std::vector<float>& x, size_t from, size_t to) {
  to = std::min(to, x.size());
  if (from >= to) return 0;
  double s = 0;
  for (size_t i = from; i < to; ++i) s += x[i];
  return s / static_cast<double>(to - from);
}

double PeakDb(const std::vector<float>& x) {
  float p = 0;
  for (float v : x) p = std::max(p, std::fabs(v));
  return p > 0 ? 20.0 * std::log10(p) : kSilence;
}

std::vector<double> PowerSpectrum(const std::vector<float>& x, size_t from, size_t n) {
  std::vector<std::complex<double>> a(n);
  for (size_t i = 0; i < n; ++i) {
    const double w = 0.5 - 0.5 * std::cos(2 * kPi * static_cast<double>(i) / static_cast<double>(n));
    // Positions past the end of the signal count as zeros, so a short signal is padded.
    a[i] = from + i < x.size() ? x[from + i] * w : 0.0;
  }
  Fft(a);
  std::vector<double> p(n / 2 + 1);
  for (size_t i = 0; i < p.size(); ++i) p[i] = std::norm(a[i]);
  return p;
}

double BandShare(const std::vector<double>& spectrum, double lo, double hi) {
  // The spectrum has n/2 + 1 bins, so this equals kRate / n: about 10.8 Hz for n = 4096.
  const double hz = kRate / (2.0 * static_cast<double>(spectrum.size() - 1));
  double in = 0, all = 0;
  for (size_t i = 0; i < spectrum.size(); ++i) {
    all += spectrum[i];
    const double f = static_cast<double>(i) * hz;
    // The upper edge is left out, so neighbouring bands never count a bin twice.
    if (f >= lo && f < hi) in += spectrum[i];
  }
  return all > 0 ? in / all : 0;
}

double OffHarmonicDb(const std::vector<double>& spectrum, double f0, int width) {
  const double hz = kRate / (2.0 * static_cast<double>(spectrum.size() - 1));
  std::vector<bool> near(spectrum.size(), false);
  // f0 must be above zero or the loop would not end.
  for (double f = 0; f < kRate / 2; f += f0) {
    const long c = std::lround(f / hz);
    for (long b = c - width; b <= c + width; ++b)
      if (b >= 0 && b < static_cast<long>(near.size())) near[static_cast<size_t>(b)] = true;
  }
  double off = 0, all = 0;
  // Bins 0 to `width` are left out of both sums, which keeps DC and its spread out of the ratio.
  for (size_t i = static_cast<size_t>(width) + 1; i < spectrum.size(); ++i) {
    all += spectrum[i];
    if (!near[i]) off += spectrum[i];
  }
  return off > 0 && all > 0 ? 10.0 * std::log10(off / all) : kSilence;
}

}  // namespace mix
