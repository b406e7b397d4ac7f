#include "machine/BeeperSampler.h"

#include <algorithm>
#include <numeric>

namespace trillix {

namespace {
constexpr std::int64_t kSampleRate = 44100;
}

void BeeperSampler::SetIdealClock() {
  ideal_ = true;
  SetScale(kIdealScale);
}

void BeeperSampler::SetClock(std::int32_t tstatesPerSecond) {
  const std::int64_t common = std::gcd(std::int64_t{tstatesPerSecond}, kSampleRate);
  ideal_ = false;
  SetScale({kSampleRate / common, tstatesPerSecond / common});
}

void BeeperSampler::SetScale(Scale scale) {
  scale_ = scale;
  windowInverse_ = ~std::uint64_t{0} / static_cast<std::uint64_t>(scale.window);
  Restart();
}

// The high half of units × ((2^64 - 1) / window) is the quotient or one less, and one
// check corrects it: a multiply in place of a 64-bit division on every speaker edge.
// The sampler's units stay far below the 2^62 this holds for.
std::int64_t BeeperSampler::WindowsIn(std::int64_t units) const {
  auto windows = static_cast<std::int64_t>((static_cast<unsigned __int128>(units) * windowInverse_) >> 64);
  if ((windows + 1) * scale_.window <= units) ++windows;
  return windows;
}

BeeperSampler::Levels BeeperSampler::FinishBlock(std::int32_t length) {
  if (high_) AddHigh(highSince_, length);
  highSince_ = 0;
  std::size_t count = kSamplesPerFrame;
  if (!ideal_) {
    const std::int64_t end = phase_ + std::max<std::int64_t>(length, 0) * scale_.unitsPerTState;
    count = static_cast<std::size_t>(std::min<std::int64_t>(WindowsIn(end), kMaxWindows));
    phase_ = std::min(end - static_cast<std::int64_t>(count) * scale_.window, scale_.window);
  }
  // Rounded to the nearest level; with the ideal clock the units are already levels.
  for (std::size_t w = 0; w < count; ++w)
    finished_[w] = static_cast<std::uint8_t>(
        WindowsIn(units_[w] * std::int64_t{kTStatesPerSample} + scale_.window / 2));
  const std::int32_t carried = ideal_ ? 0 : units_[count];
  units_.fill(0);
  units_[0] = carried;
  return Levels(finished_.data(), count);
}

void BeeperSampler::Restart() {
  units_.fill(0);
  phase_ = 0;
  highSince_ = 0;
}

void BeeperSampler::AddHigh(std::int32_t from, std::int32_t to) {
  const std::int64_t limit = ideal_
                                 ? static_cast<std::int64_t>(kSamplesPerFrame) * scale_.window
                                 : static_cast<std::int64_t>(kMaxWindows + 1) * scale_.window;
  const std::int64_t a = std::clamp<std::int64_t>(phase_ + std::int64_t{from} * scale_.unitsPerTState, 0, limit);
  const std::int64_t b = std::clamp<std::int64_t>(phase_ + std::int64_t{to} * scale_.unitsPerTState, 0, limit);
  if (a >= b) return;
  const std::int64_t first = WindowsIn(a);
  const std::int64_t last = WindowsIn(b - 1);
  if (first == last) {
    units_[first] += static_cast<std::int32_t>(b - a);
    return;
  }
  units_[first] += static_cast<std::int32_t>((first + 1) * scale_.window - a);
  for (std::int64_t w = first + 1; w < last; ++w) units_[w] = static_cast<std::int32_t>(scale_.window);
  units_[last] += static_cast<std::int32_t>(b - last * scale_.window);
}

}  // namespace trillix
