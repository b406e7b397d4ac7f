#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "machine/FrameTiming.h"

namespace trillix {

// Turns the speaker level over a frame into sample windows: for each window it measures
// how long the speaker was high, as a level 0..79 (79: high for the whole window). Only
// level changes are recorded, so the cost is per OUT and per frame, not per T-state.
//
// With the ideal clock each block (frame) has 882 windows of 79 T-states from its start;
// T-states past the last window are not sampled and positions never reached count as low.
// With the Spectrum clock (3.5 MHz) a window lasts 3500000/44100 T-states and the windows
// run on across blocks: a block yields the windows it completes (880 or 881 for a frame)
// and the part of a window at its end is finished by the next block.
class BeeperSampler {
 public:
  enum class Clock { Ideal, Spectrum };
  static constexpr int kMaxWindows = 1024;
  using Levels = std::span<const std::uint8_t>;

  void SetClock(Clock clock);
  Clock GetClock() const { return clock_; }

  bool High() const { return high_; }

  // The speaker takes `high` from T-state `position` of the current block on.
  void SetLevel(std::int32_t position, bool high);

  // Ends the block after `length` T-states, returning the window levels, and starts the
  // next block at position 0 with the current level.
  Levels FinishBlock(std::int32_t length);

  // Forgets what the current block recorded and restarts it, and its windows, at 0.
  void Restart();

 private:
  // Time is counted in units of 1/scale T-state so that a Spectrum window (5000 units of
  // 1/63 T-state) is a whole number.
  struct Scale {
    std::int64_t unitsPerTState;
    std::int64_t window;
  };
  static constexpr Scale kIdealScale{1, kTStatesPerSample};
  static constexpr Scale kSpectrumScale{63, 5000};

  void AddHigh(std::int32_t from, std::int32_t to);

  Clock clock_ = Clock::Ideal;
  Scale scale_ = kIdealScale;
  std::array<std::int32_t, kMaxWindows + 1> units_{};  // high time per window
  std::array<std::uint8_t, kMaxWindows> finished_{};
  std::int64_t phase_ = 0;  // units of the current window before the block started
  bool high_ = false;
  std::int32_t highSince_ = 0;
};

}  // namespace trillix
