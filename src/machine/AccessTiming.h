#pragma once
#include <cstdint>

#include "machine/FrameTiming.h"

namespace trillix {

// Access timing policies of the Z80 core. A policy with kContended false adds nothing:
// the core then charges each instruction's T-states in one step and compiles every
// per-access hook away. A contended policy is asked, at the T-state each bus cycle
// starts, how long the cycle is held back:
//   int MemoryDelay(std::int32_t countdown, std::uint16_t address);
//     a memory cycle, or one T-state of an internal cycle that leaves `address` on the bus
//   int PortEarlyDelay(std::int32_t countdown, std::uint16_t port);  // its first T-state
//   int PortLateDelay(std::int32_t countdown, std::uint16_t port);   // its other three
// `countdown` is the core's T-state countdown at that moment.

// The model in which every access takes its documented T-states and no more.
struct IdealTiming {
  static constexpr bool kContended = false;
};

// The 48K Spectrum: while the ULA draws the 192 lines of the screen it holds back the
// processor's accesses to 0x4000-0x7FFF and to its own port (any even port). The first
// delayed T-state is 14335 T-states after the interrupt; each line takes 224 T-states,
// of which the first 128 are delayed in the repeating pattern 6 5 4 3 2 1 0 0.
struct Spectrum48KTiming {
  static constexpr bool kContended = true;
  static constexpr std::int32_t kFirstContended = 14335;
  static constexpr std::int32_t kLineLength = 224;
  static constexpr std::int32_t kContendedPerLine = 128;
  static constexpr std::int32_t kScreenLines = 192;

  // T-states since the frame's interrupt; a countdown at or below 0 is already the next
  // frame (the interrupt is taken at the following instruction boundary).
  static constexpr std::int32_t FramePosition(std::int32_t countdown) {
    return countdown > 0 ? kTStatesPerFrame - countdown : -countdown;
  }

  static constexpr int UlaDelay(std::int32_t countdown) {
    const std::int32_t t = FramePosition(countdown) - kFirstContended;
    if (t < 0 || t >= kScreenLines * kLineLength) return 0;
    const std::int32_t inLine = t % kLineLength;
    if (inLine >= kContendedPerLine) return 0;
    constexpr int kPattern[8] = {6, 5, 4, 3, 2, 1, 0, 0};
    return kPattern[inLine % 8];
  }

  static constexpr bool Contended(std::uint16_t address) { return (address & 0xC000) == 0x4000; }

  static constexpr int MemoryDelay(std::int32_t countdown, std::uint16_t address) {
    return Contended(address) ? UlaDelay(countdown) : 0;
  }

  // A port whose high byte looks like contended memory is delayed like a memory access
  // in its first T-state; an even port then waits for the ULA once and takes 3 T-states,
  // an odd one with a contended high byte is checked on each of its 3 T-states.
  static constexpr int PortEarlyDelay(std::int32_t countdown, std::uint16_t port) {
    return MemoryDelay(countdown, port);
  }
  static constexpr int PortLateDelay(std::int32_t countdown, std::uint16_t port) {
    if ((port & 1) == 0) return UlaDelay(countdown);
    if (!Contended(port)) return 0;
    int delay = 0;
    for (int t = 0; t < 3; ++t) delay += UlaDelay(countdown - delay - t);
    return delay;
  }
};

}  // namespace trillix
