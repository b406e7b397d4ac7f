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
// With a machine's clock (3.5 MHz on the 48K) a window lasts clock/44100 T-states and the
// windows run on across blocks: a block yields the windows it completes (880 or 881 for a
// 48K frame) and the part of a window at its end is finished by the next block.
class BeeperSampler {
 public:
  static constexpr int kMaxWindows = 1024;
  using Levels = std::span<const std::uint8_t>;

  void SetIdealClock();
  void SetClock(std::int32_t tstatesPerSecond);

  bool High() const { return high_; }
  // How many times the level has changed since the sampler was made.
  std::uint64_t Edges() const { return edges_; }

  // The speaker takes `high` from T-state `position` of the current block on. Inline, as
  // it runs on every write to the speaker's port.
  void SetLevel(std::int32_t position, bool high) {
    if (high == high_) return;
    ++edges_;
    if (high) highSince_ = position;
    else AddHigh(highSince_, position);
    high_ = high;
  }

  // Ends the block after `length` T-states, returning the window levels, and starts the
  // next block at position 0 with the current level.
  Levels FinishBlock(std::int32_t length);

  // Forgets what the current block recorded and restarts it, and its windows, at 0.
  void Restart();

 private:
  // Time is counted in units of 1/unitsPerTState T-state so that a window is a whole
  // number of units (at 3.5 MHz, 5000 units of 1/63 T-state).
  struct Scale {
    std::int64_t unitsPerTState;
    std::int64_t window;
  };
  static constexpr Scale kIdealScale{1, kTStatesPerSample};

  void SetScale(Scale scale);
  // floor(units / window), for units from 0 to 2^62.
  std::int64_t WindowsIn(std::int64_t units) const;
  void AddHigh(std::int32_t from, std::int32_t to);

  bool ideal_ = true;
  Scale scale_ = kIdealScale;
  std::uint64_t windowInverse_ = ~std::uint64_t{0} / kIdealScale.window;  // (2^64 - 1) / window
  std::array<std::int32_t, kMaxWindows + 1> units_{};  // high time per window
  std::array<std::uint8_t, kMaxWindows> finished_{};
  std::int64_t phase_ = 0;  // units of the current window before the block started
  bool high_ = false;
  std::uint64_t edges_ = 0;
  std::int32_t highSince_ = 0;
};

}  // namespace trillix
