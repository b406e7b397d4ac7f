#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/AsmPassContext.h"
#include "assembler/AsmTable.h"
#include "assembler/AsmTypes.h"

namespace trillix {

// Matches one instruction against the table and encodes it. `mnemonic` is upper case,
// `operand` trimmed as written. `location` is the address of the instruction and is
// advanced past it; `bytes` receives what was produced (on an error, the bytes made
// before it, usually the fixed opcode). NotHandled when no row fits.
LineResult EncodeInstruction(const InstructionTable& table, const std::string& mnemonic, std::string_view operand,
                             const PassContext& context, Location& location, std::vector<std::uint8_t>& bytes);

}  // namespace trillix
