#pragma once
// Checks of the compile settings before anything is generated.

#include <optional>
#include <string>

#include "compile/CompileOptions.h"

namespace trillix {

// The compile dialog's three checks, in order: an empty song layout, the address range,
// and, for the engines whose frame row asks for it, an address where the player's code
// and its interrupt vector table would overlap. Returns the warning text of the first
// check that fails.
std::optional<std::string> ValidateSettings(int layoutLength, const CompileOptions& options);

// Values that the dialog's lists cannot produce but other callers might: an unknown
// engine, a border or transposition out of range, a player mode the engine does not
// offer, a vector table location not in the list.
std::optional<std::string> CheckOptionValues(const CompileOptions& options);

}  // namespace trillix
