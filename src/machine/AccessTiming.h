#pragma once
#include <array>
#include <cstdint>

#include "machine/MachineTiming.h"

namespace trillix {

// Access timing policies of the Z80 core. A policy with kContended false adds nothing:
// the core then charges each instruction's T-states in one step and compiles every
// per-access hook away. A contended policy is asked, at the T-state each bus cycle
// starts, how long the cycle is held back:
//   int MemoryDelay(std::int32_t countdown, std::uint16_t address);
//     a memory cycle
//   int InternalDelay(std::int32_t countdown, std::uint16_t address, int tstates);
//     the total delay of `tstates` internal T-states that leave `address` on the bus,
//     each of which can be held back
//   int PortEarlyDelay(std::int32_t countdown, std::uint16_t port);  // its first T-state
//   int PortLateDelay(std::int32_t countdown, std::uint16_t port);   // its other three
// `countdown` is the core's T-state countdown at that moment.

// The model in which every access takes its documented T-states and no more.
struct IdealTiming {
  static constexpr bool kContended = false;
};

// A Spectrum ULA: while it draws the 192 lines of the screen it holds back the
// processor's accesses to 0x4000-0x7FFF (the memory a 48K program sees there on every
// model) and to its own port (any even port). The first delayed T-state comes
// `FirstContended` T-states after the interrupt; each line takes `LineLength` T-states,
// of which the first 128 are delayed in the repeating pattern 6 5 4 3 2 1 0 0.
template <MachineTiming Model, std::uint32_t FirstContended, std::uint32_t LineLength>
struct UlaContention {
  static constexpr bool kContended = true;
  static constexpr std::int32_t kFrameLength = FactsOf(Model).tstatesPerFrame;
  static constexpr std::uint32_t kFirstContended = FirstContended;
  static constexpr std::uint32_t kLineLength = LineLength;
  static constexpr std::uint32_t kContendedPerLine = 128;
  static constexpr std::uint32_t kScreenLines = 192;

  // What the ULA does at each T-state of the frame: how long a cycle starting there
  // waits, and how many T-states from there on wait for nothing (at most 255). The entry
  // at the frame's length stands for every position past it: none of them waits.
  struct Cell {
    std::uint8_t delay;
    std::uint8_t freeAhead;
  };
  static constexpr auto kEnd = static_cast<std::uint32_t>(kFrameLength);
  static constexpr std::array<Cell, kEnd + 1> kCells = [] {
    std::array<Cell, kEnd + 1> cells{};
    cells[kEnd] = {0, 255};
    for (std::uint32_t position = kEnd; position-- > 0;) {
      const std::uint32_t t = position - kFirstContended;  // wraps before the screen
      const std::uint32_t inLine = t % kLineLength;
      const int pattern = 6 - static_cast<int>(inLine % 8);
      const bool held = t < kScreenLines * kLineLength && inLine < kContendedPerLine && pattern > 0;
      const int freeAhead = held ? 0 : cells[position + 1].freeAhead + 1;
      cells[position] = {static_cast<std::uint8_t>(held ? pattern : 0),
                         static_cast<std::uint8_t>(freeAhead < 255 ? freeAhead : 255)};
    }
    return cells;
  }();

  // T-states since the frame's interrupt; a countdown at or below 0 is already the next
  // frame (the interrupt is taken at the following instruction boundary).
  static constexpr std::int32_t FramePosition(std::int32_t countdown) {
    return countdown > 0 ? kFrameLength - countdown : -countdown;
  }
  static constexpr const Cell& CellAt(std::uint32_t position) { return kCells[position < kEnd ? position : kEnd]; }

  // The same cells looked up by countdown, from 1 - kFrameLength (the last T-state of the
  // next frame) to kFrameLength (the interrupt), so that the core's countdown indexes
  // them directly. A countdown outside that span gets the last cell, past the frame's
  // end. Below the span lie kRunSlack more free cells, so that a run of internal T-states
  // can step down from any cell it starts on without checking the bounds again.
  static constexpr std::uint32_t kRunSlack = 64;
  static constexpr std::int32_t kLowestCountdown = 1 - kFrameLength - static_cast<std::int32_t>(kRunSlack);
  static constexpr std::uint32_t kPastEnd = 2 * kEnd + kRunSlack;
  static constexpr auto kCountdownCells = [] {
    std::array<Cell, kPastEnd + 1> cells{};
    for (std::uint32_t index = 0; index < kRunSlack; ++index) cells[index] = kCells[kEnd];
    for (std::int32_t countdown = 1 - kFrameLength; countdown <= kFrameLength; ++countdown)
      cells[static_cast<std::uint32_t>(countdown - kLowestCountdown)] =
          CellAt(static_cast<std::uint32_t>(FramePosition(countdown)));
    cells[kPastEnd] = kCells[kEnd];
    return cells;
  }();
  static constexpr std::uint32_t CountdownIndex(std::int32_t countdown) {
    const auto index = static_cast<std::uint32_t>(countdown - kLowestCountdown);
    return index < kPastEnd ? index : kPastEnd;
  }

  // The delay of a cycle starting at `countdown`.
  static constexpr int UlaDelay(std::int32_t countdown) { return kCountdownCells[CountdownIndex(countdown)].delay; }

  static constexpr bool Contended(std::uint16_t address) { return (address & 0xC000) == 0x4000; }

  static constexpr int MemoryDelay(std::int32_t countdown, std::uint16_t address) {
    return Contended(address) ? UlaDelay(countdown) : 0;
  }

  // Each T-state waits for the ULA where it lands after the delays before it; the
  // position runs on past the frame's end, where nothing waits, as at the next frame's
  // start. Most runs fit in T-states that wait for nothing, which one lookup shows.
  static constexpr int InternalDelay(std::int32_t countdown, std::uint16_t address, int tstates) {
    if (!Contended(address)) return 0;
    const std::uint32_t start = CountdownIndex(countdown);
    if (kCountdownCells[start].freeAhead >= tstates) return 0;
    std::uint32_t index = start;
    for (int t = 0; t < tstates; ++t) index -= kCountdownCells[index].delay + 1u;
    return static_cast<int>(start - index) - tstates;
  }

  // A port whose high byte looks like contended memory is delayed like a memory access
  // in its first T-state; an even port then waits for the ULA once and takes 3 T-states,
  // an odd one with a contended high byte is checked on each of its 3 T-states.
  static constexpr int PortEarlyDelay(std::int32_t countdown, std::uint16_t port) {
    return MemoryDelay(countdown, port);
  }
  static constexpr int PortLateDelay(std::int32_t countdown, std::uint16_t port) {
    if ((port & 1) == 0) return UlaDelay(countdown);
    return InternalDelay(countdown, port, 3);
  }
};

// The 48K: lines of 224 T-states, the first delayed T-state at 14335.
using Spectrum48KTiming = UlaContention<MachineTiming::Spectrum48K, 14335, 224>;
// The 128K and +2: lines of 228 T-states, the first delayed T-state at 14361.
using Spectrum128KTiming = UlaContention<MachineTiming::Spectrum128K, 14361, 228>;

}  // namespace trillix
