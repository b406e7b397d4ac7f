#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace trillix {

// The machine's timing models. Spectrum48K is what a real 48K does: memory and ULA port
// contention and the 3.5 MHz clock (50.08 frames a second). Spectrum128K is the 128K and
// +2: a 3.5469 MHz clock, longer frames and lines and its own contention start. Pentagon
// has no contention at all and a longer frame at 3.5 MHz (48.83 frames a second). Ideal
// has no contention and runs 50 frames of 69888 T-states a second; the players' T-state
// budgets are written against it.
enum class MachineTiming { Spectrum48K, Spectrum128K, Pentagon, Ideal };

inline constexpr MachineTiming kDefaultListeningTiming = MachineTiming::Spectrum48K;

struct MachineTimingFacts {
  MachineTiming timing;
  std::string_view name;   // in settings and command-line options
  std::string_view title;  // shown to the musician
  std::int32_t tstatesPerSecond;
  std::int32_t tstatesPerFrame;
  // How long the interrupt line is held from the frame's start: a processor that has
  // interrupts disabled when the frame ends and enables them within this window still
  // takes the frame's interrupt.
  std::int32_t interruptLength;
};

// Every model, in the order they are offered.
inline constexpr MachineTimingFacts kMachineTimings[] = {
    {MachineTiming::Spectrum48K, "48k", "Spectrum 48K", 3500000, 69888, 32},
    {MachineTiming::Spectrum128K, "128k", "Spectrum 128K / +2", 3546900, 70908, 36},
    {MachineTiming::Pentagon, "pentagon", "Pentagon 128", 3500000, 71680, 32},
    {MachineTiming::Ideal, "ideal", "Ideal", 3494400, 69888, 32},
};

inline constexpr const MachineTimingFacts& FactsOf(MachineTiming timing) {
  for (const MachineTimingFacts& facts : kMachineTimings)
    if (facts.timing == timing) return facts;
  return kMachineTimings[0];
}

inline constexpr std::string_view MachineTimingName(MachineTiming timing) { return FactsOf(timing).name; }

inline constexpr std::optional<MachineTiming> ParseMachineTiming(std::string_view name) {
  for (const MachineTimingFacts& facts : kMachineTimings)
    if (facts.name == name) return facts.timing;
  return std::nullopt;
}

}  // namespace trillix
