#pragma once
#include <array>
#include <cstdint>

#include "machine/FrameTiming.h"

namespace trillix {

// Turns the speaker level over a frame into sample windows: for each of the 882 windows
// of 79 T-states it counts the T-states in which the speaker was high. Only level changes
// are recorded, so the cost is per OUT and per frame, not per T-state. T-states of a frame
// past the last window are not sampled; positions never reached count as low.
class BeeperSampler {
 public:
  static constexpr int kWindows = static_cast<int>(kSamplesPerFrame);
  static constexpr std::int32_t kWindowLength = kTStatesPerSample;
  static constexpr std::int32_t kSampledLength = kWindows * kWindowLength;
  using HighCounts = std::array<std::uint8_t, kWindows>;

  bool High() const { return high_; }

  // The speaker takes `high` from T-state `position` of the current block on.
  void SetLevel(std::int32_t position, bool high);

  // Ends the block after `length` T-states, returning the high counts, and starts the next
  // block at position 0 with the current level.
  const HighCounts& FinishBlock(std::int32_t length);

  // Forgets what the current block recorded and restarts it at position 0.
  void Restart();

 private:
  void AddHigh(std::int32_t from, std::int32_t to);

  HighCounts counts_{};
  HighCounts finished_{};
  bool high_ = false;
  std::int32_t highSince_ = 0;
};

}  // namespace trillix
