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
  static constexpr std::uint32_t kScreenSpan = kScreenLines * kLineLength;

  // The delay of each T-state from the first contended one to the end of the last screen
  // line: looked up, it costs one comparison and one load per access.
  static constexpr std::array<std::uint8_t, kScreenSpan> kDelays = [] {
    std::array<std::uint8_t, kScreenSpan> delays{};
    for (std::uint32_t t = 0; t < kScreenSpan; ++t) {
      const std::uint32_t inLine = t % kLineLength;
      const int delay = inLine < kContendedPerLine ? 6 - static_cast<int>(inLine % 8) : 0;
      delays[t] = static_cast<std::uint8_t>(delay > 0 ? delay : 0);
    }
    return delays;
  }();

  // T-states since the frame's interrupt; a countdown at or below 0 is already the next
  // frame (the interrupt is taken at the following instruction boundary).
  static constexpr std::int32_t FramePosition(std::int32_t countdown) {
    return countdown > 0 ? kFrameLength - countdown : -countdown;
  }

  // The delay of a cycle starting at `countdown`. Unsigned arithmetic lets a position
  // before the screen wrap to a large value, so one comparison leaves out both sides.
  static constexpr int UlaDelay(std::int32_t countdown) {
    const auto t = static_cast<std::uint32_t>(FramePosition(countdown)) - kFirstContended;
    return t < kScreenSpan ? kDelays[t] : 0;
  }

  static constexpr bool Contended(std::uint16_t address) { return (address & 0xC000) == 0x4000; }

  static constexpr int MemoryDelay(std::int32_t countdown, std::uint16_t address) {
    return Contended(address) ? UlaDelay(countdown) : 0;
  }

  // Each T-state waits for the ULA where it lands after the delays before it; past the
  // frame's end it only meets undelayed T-states, as the next frame's first ones are.
  static constexpr int InternalDelay(std::int32_t countdown, std::uint16_t address, int tstates) {
    if (!Contended(address)) return 0;
    std::int32_t now = countdown;
    for (int t = 0; t < tstates; ++t) now -= UlaDelay(now) + 1;
    return countdown - now - tstates;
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
