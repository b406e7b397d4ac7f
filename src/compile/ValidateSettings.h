#pragma once
// Checks of the compile settings before anything is generated.

#include <cstddef>
#include <optional>
#include <string>

#include "compile/CompileOptions.h"

namespace trillix {

// The compile dialog's three checks, in order: an empty song layout, the address range,
// and, for the engines whose frame row asks for it, an address where the player's code
// and its interrupt vector table would overlap. Returns the warning text of the first
// check that fails.
std::optional<std::string> ValidateSettings(int layoutLength, const CompileOptions& options);

// For the same engines, once the program is assembled: the player fills the 257 bytes of
// its vector table (when the table lies in RAM) and writes the interrupt jump into the
// bytes from 65524 on. A program of `bytes` bytes at `address` that reaches into either
// would be overwritten as it starts; returns the refusal text then.
std::optional<std::string> CheckProgramClearOfVectorTable(int address, std::size_t bytes, int table);

// Values that the dialog's lists cannot produce but other callers might: an unknown
// engine, a border or transposition out of range, a player mode the engine does not
// offer, a vector table location not in the list.
std::optional<std::string> CheckOptionValues(const CompileOptions& options);

}  // namespace trillix
