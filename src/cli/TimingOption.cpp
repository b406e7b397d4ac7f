#include "cli/TimingOption.h"

#include <CLI/CLI.hpp>

namespace trillix::cli {

void AddTimingOption(CLI::App& command, std::string& choice) {
  choice = std::string(MachineTimingName(kDefaultListeningTiming));
  command
      .add_option("--timing", choice,
                  "Machine timing: 48k, the real machine with contention at 3.5 MHz (default), or ideal, "
                  "50 uncontended frames a second")
      ->check(CLI::IsMember({std::string(MachineTimingName(MachineTiming::Spectrum48K)),
                             std::string(MachineTimingName(MachineTiming::Ideal))}));
}

MachineTiming TimingOf(const std::string& choice) {
  return ParseMachineTiming(choice).value_or(kDefaultListeningTiming);
}

}  // namespace trillix::cli
