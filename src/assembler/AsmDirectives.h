#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/AsmPassContext.h"
#include "assembler/AsmTypes.h"

namespace trillix {

enum class Directive { None, Org, Equ, Bytes, Words };

// ORG/.ORG, EQU/.EQU, DEFB/.DEFB/BYTE/.BYTE/DEFM/.DEFM, DEFW/.DEFW/WORD/.WORD.
Directive FindDirective(std::string_view mnemonic);

// ORG: the operand is one hexadecimal, binary or decimal literal.
LineResult SetOrigin(std::string_view operand, Location& location, const LineReporter& report);

// EQU in pass 1: the value to give the label (labels of earlier lines only), or nullopt
// after reporting why there is none.
std::optional<std::int32_t> EquateValue(std::string_view operand, Location location, const LabelTable& labels,
                                        const LineReporter& report);
// EQU in pass 2: an operand written as hexadecimal must be one hexadecimal literal.
LineResult CheckEquateOperand(std::string_view operand, const LineReporter& report);

// DEFB and DEFW: comma-separated items (strings in double quotes for DEFB), emitted from
// `location`, which advances by the bytes produced. In pass 1 only the count matters.
LineResult ByteList(std::string_view operand, Location& location, const PassContext& context,
                    std::vector<std::uint8_t>& bytes);
LineResult WordList(std::string_view operand, Location& location, const PassContext& context,
                    std::vector<std::uint8_t>& bytes);

}  // namespace trillix
