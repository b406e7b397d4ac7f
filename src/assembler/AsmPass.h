#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "assembler/AsmDiagnostics.h"
#include "assembler/AsmLabels.h"
#include "assembler/AsmPassContext.h"
#include "assembler/AsmTable.h"
#include "assembler/AsmTypes.h"

namespace trillix {

// Pass 1 for one line: defines its label and advances the location counter by the
// line's length.
LineResult AssemblePass1Line(std::string_view line, const InstructionTable& table, LabelTable& labels,
                             Location& location, const LineReporter& report);

// Pass 2 for one line: produces its bytes (appended to `bytes`) with every label known.
LineResult AssemblePass2Line(std::string_view line, const InstructionTable& table, const LabelTable& labels,
                             Location& location, const LineReporter& report, std::vector<std::uint8_t>& bytes);

}  // namespace trillix
