#pragma once
// How clean a recorded tone is: the share of its energy that lies off the tone's
// harmonics (aliasing and noise), in dB. A Blackman-Harris window (sidelobes below
// -92 dB) keeps the harmonics' own leakage out of the figure.
#include <cmath>
#include <complex>
#include <numbers>
#include <span>
#include <vector>

namespace trillix::audio_test {

inline void Fft(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t length = 2; length <= n; length <<= 1) {
    const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(length));
    for (std::size_t i = 0; i < n; i += length) {
      std::complex<double> w = 1;
      for (std::size_t k = 0; k < length / 2; ++k) {
        const auto u = a[i + k], v = a[i + k + length / 2] * w;
        a[i + k] = u + v;
        a[i + k + length / 2] = u - v;
        w *= step;
      }
    }
  }
}

// The energy off the harmonics of `tone` Hz against all energy, in dB, over the last
// power-of-two run of `samples`; a bin within `width` Hz of a harmonic (DC included)
// counts as the harmonic's.
inline double OffHarmonicDecibels(std::span<const float> samples, double rate, double tone, double width = 4.0) {
  std::size_t n = 1;
  while (n * 2 <= samples.size()) n *= 2;
  samples = samples.last(n);
  std::vector<std::complex<double>> bins(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double x = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
    const double window = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
    bins[i] = samples[i] * window;
  }
  Fft(bins);
  double off = 0, total = 0;
  for (std::size_t k = 0; k <= n / 2; ++k) {
    const double frequency = static_cast<double>(k) * rate / static_cast<double>(n);
    const double harmonic = std::round(frequency / tone) * tone;
    const double energy = std::norm(bins[k]);
    total += energy;
    if (std::abs(frequency - harmonic) > width) off += energy;
  }
  return 10 * std::log10(off / total);
}

}  // namespace trillix::audio_test
