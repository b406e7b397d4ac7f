#include "machine/BandLimitedSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include "machine/SpeakerStage.h"

namespace trillix {
namespace {

constexpr int kPhases = 2048;                              // step positions within a sample
constexpr int kTaps = 2 * BandLimitedSynth::kDelay + 1;  // samples one step changes
constexpr double kCutoff = 0.44;                           // of the sample rate
constexpr double kKaiserBeta = 8.0;                        // about 80 dB of stopband

// The modified Bessel function I0, by its power series.
double BesselI0(double x) {
  double term = 1, sum = 1;
  for (int k = 1; term > sum * 1e-12; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
  }
  return sum;
}

// For each phase p (the step p/kPhases of a sample after a sample point i), how much of
// the step each of the samples i+1 .. i+kTaps takes: differences of the band-limited step
// (a Kaiser-windowed sinc integrated over its length), each row summing to exactly 1.
std::vector<float> StepTable() {
  constexpr int half = BandLimitedSynth::kDelay;
  constexpr int points = 2 * half * kPhases + 1;
  std::vector<double> step(points);
  const double i0Beta = BesselI0(kKaiserBeta);
  const auto impulse = [&](double x) {
    const double arg = 2 * kCutoff * x;
    const double sinc = x == 0 ? 1 : std::sin(std::numbers::pi * arg) / (std::numbers::pi * arg);
    const double r = x / half;
    return 2 * kCutoff * sinc * BesselI0(kKaiserBeta * std::sqrt(std::max(0.0, 1 - r * r))) / i0Beta;
  };
  double previous = impulse(-half);
  for (int k = 1; k < points; ++k) {
    const double value = impulse(static_cast<double>(k) / kPhases - half);
    step[k] = step[k - 1] + (previous + value) / (2.0 * kPhases);
    previous = value;
  }
  const auto stepAt = [&](int index) { return index <= 0 ? 0.0 : index >= points ? step.back() : step[index]; };
  std::vector<float> table(static_cast<std::size_t>(kPhases) * kTaps);
  for (int p = 0; p < kPhases; ++p) {
    double row[kTaps];
    double total = 0;
    for (int k = 0; k < kTaps; ++k) {
      const int j = k + 1;
      row[k] = stepAt(j * kPhases - p) - stepAt((j - 1) * kPhases - p);
      total += row[k];
    }
    for (int k = 0; k < kTaps; ++k) table[static_cast<std::size_t>(p) * kTaps + k] = static_cast<float>(row[k] / total);
  }
  return table;
}

const std::vector<float>& Steps() {
  static const std::vector<float> table = StepTable();
  return table;
}

}  // namespace

void BandLimitedSynth::Configure(int sampleRate, std::int32_t tstatesPerSecond) {
  const std::int64_t common = std::gcd(std::int64_t{sampleRate}, std::int64_t{tstatesPerSecond});
  sampleRate_ = sampleRate;
  unitsPerTState_ = sampleRate / common;
  unitsPerSample_ = tstatesPerSecond / common;
  blockStart_ = 0;
  emitted_ = 0;
  steps_.assign(kTaps + 1, 0.0f);
  volts_ = kSpeakerVolts[0];
  sum_ = volts_;
  highPassIn_ = sum_;
  highPassOut_ = 0;
  highPassPole_ = std::exp(-2 * std::numbers::pi * kHighPassHz / sampleRate);
  Steps();
}

void BandLimitedSynth::SetLevel(std::int32_t position, float volts) {
  if (volts == volts_ || sampleRate_ == 0) return;
  AddStep(blockStart_ + std::int64_t{std::max(position, 0)} * unitsPerTState_, volts - volts_);
  volts_ = volts;
}

void BandLimitedSynth::AddStep(std::int64_t units, float delta) {
  std::int64_t sample = units / unitsPerSample_;
  std::int64_t phase = (units % unitsPerSample_ * kPhases + unitsPerSample_ / 2) / unitsPerSample_;
  if (phase == kPhases) {
    ++sample;
    phase = 0;
  }
  const auto first = static_cast<std::size_t>(sample + 1 - emitted_);
  if (steps_.size() < first + kTaps) steps_.resize(first + kTaps, 0.0f);
  const float* row = Steps().data() + phase * kTaps;
  float* out = steps_.data() + first;
  for (int k = 0; k < kTaps; ++k) out[k] += delta * row[k];
}

std::span<const float> BandLimitedSynth::FinishBlock(std::int32_t length) {
  blockStart_ += std::int64_t{std::max(length, 0)} * unitsPerTState_;
  const std::int64_t end = (blockStart_ + unitsPerSample_ - 1) / unitsPerSample_;
  const auto count = static_cast<std::size_t>(std::max<std::int64_t>(end - emitted_, 0));
  if (steps_.size() < count + kTaps) steps_.resize(count + kTaps, 0.0f);
  out_.resize(count);
  for (std::size_t n = 0; n < count; ++n) {
    sum_ += steps_[n];
    highPassOut_ = sum_ - highPassIn_ + highPassPole_ * highPassOut_;
    highPassIn_ = sum_;
    out_[n] = static_cast<float>(highPassOut_ / kFullScaleVolts);
  }
  std::copy(steps_.begin() + static_cast<std::ptrdiff_t>(count), steps_.end(), steps_.begin());
  std::fill(steps_.end() - static_cast<std::ptrdiff_t>(count), steps_.end(), 0.0f);
  emitted_ += static_cast<std::int64_t>(count);
  return out_;
}

void BandLimitedSynth::Restart() {
  std::fill(steps_.begin(), steps_.end(), 0.0f);
  blockStart_ = emitted_ * unitsPerSample_;
  sum_ = volts_;
}

}  // namespace trillix
