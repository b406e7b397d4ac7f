#pragma once
#include <optional>
#include <string_view>

namespace trillix {

// The machine's two timing models. Spectrum48K is what a real 48K does: memory and ULA
// port contention and the 3.5 MHz clock (50.08 frames a second). Ideal has no contention
// and runs 50 frames of 69888 T-states a second; the players' T-state budgets are
// written against it.
enum class MachineTiming { Spectrum48K, Ideal };

inline constexpr MachineTiming kDefaultListeningTiming = MachineTiming::Spectrum48K;

// The names used by settings and command-line options: "48k" and "ideal".
inline constexpr std::string_view MachineTimingName(MachineTiming timing) {
  return timing == MachineTiming::Ideal ? "ideal" : "48k";
}
inline constexpr std::optional<MachineTiming> ParseMachineTiming(std::string_view name) {
  if (name == "48k") return MachineTiming::Spectrum48K;
  if (name == "ideal") return MachineTiming::Ideal;
  return std::nullopt;
}

}  // namespace trillix
