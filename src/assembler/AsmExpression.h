#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "assembler/AsmTypes.h"

namespace trillix {

class LabelTable;

struct Evaluation {
  EvaluateStatus status = EvaluateStatus::Ok;
  std::int32_t value = 0;
  bool ok() const { return status == EvaluateStatus::Ok; }
};

// "$1F" or "1FH"/"1Fh": 1 to 8 hexadecimal digits.
std::optional<std::int32_t> ParseHexLiteral(std::string_view text);
// "%1010": '%' followed by binary digits ("%" alone is 0).
std::optional<std::int32_t> ParseBinaryLiteral(std::string_view text);
// Decimal with an optional sign, or "0x" and 1 to 8 hexadecimal digits; must fit 32 bits.
std::optional<std::int32_t> ParseDecimalLiteral(std::string_view text);

// Splits off the next term: the text up to the first operator character outside quotes,
// with blanks outside quotes dropped. `rest` is left at that operator (or empty).
std::string NextTerm(std::string_view text, std::string_view& rest);

// Evaluates one term. `base` is the value of "$"; labels are looked up in `labels`, or
// read as 0 when it is null (pass 1).
Evaluation EvaluateTerm(std::string_view term, std::int32_t base, const LabelTable* labels);

// Evaluates an expression strictly left to right (no precedence, no parentheses) with the
// operators + - * / ^ (remainder) & | << >>. A leading sign starts from `base`. An empty
// expression and a division by zero are BadTerm.
Evaluation EvaluateExpression(std::string_view text, std::int32_t base, const LabelTable* labels);

}  // namespace trillix
