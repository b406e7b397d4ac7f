#pragma once
#include <cstdint>
#include <vector>

#include "assembler/AsmDiagnostics.h"
#include "assembler/AsmLabels.h"

namespace trillix {

enum class Pass { One, Two };

// What a line handler needs to know about the pass it runs in.
struct PassContext {
  Pass pass;
  // Labels to resolve references against: the table in pass 2, null in pass 1, where
  // every reference reads as 0 and only the lengths of lines matter.
  const LabelTable* labels;
  const LineReporter& report;

  bool final() const { return pass == Pass::Two; }
};

// The location counter. Wider than an address so that running past 65535 is seen, not
// wrapped; expressions see it as a 32-bit value.
using Location = std::int64_t;
inline std::int32_t AsBase(Location location) { return static_cast<std::int32_t>(location); }

}  // namespace trillix
