#include "machine/BeeperSampler.h"

#include <algorithm>

namespace trillix {

void BeeperSampler::SetLevel(std::int32_t position, bool high) {
  if (high == high_) return;
  if (high) highSince_ = position;
  else AddHigh(highSince_, position);
  high_ = high;
}

const BeeperSampler::HighCounts& BeeperSampler::FinishBlock(std::int32_t length) {
  if (high_) AddHigh(highSince_, length);
  finished_ = counts_;
  counts_.fill(0);
  highSince_ = 0;
  return finished_;
}

void BeeperSampler::Restart() {
  counts_.fill(0);
  highSince_ = 0;
}

void BeeperSampler::AddHigh(std::int32_t from, std::int32_t to) {
  from = std::clamp(from, 0, kSampledLength);
  to = std::clamp(to, 0, kSampledLength);
  if (from >= to) return;
  const std::int32_t first = from / kWindowLength;
  const std::int32_t last = (to - 1) / kWindowLength;
  if (first == last) {
    counts_[first] = static_cast<std::uint8_t>(counts_[first] + (to - from));
    return;
  }
  counts_[first] = static_cast<std::uint8_t>(counts_[first] + (first + 1) * kWindowLength - from);
  for (std::int32_t w = first + 1; w < last; ++w) counts_[w] = kWindowLength;
  counts_[last] = static_cast<std::uint8_t>(counts_[last] + (to - last * kWindowLength));
}

}  // namespace trillix
