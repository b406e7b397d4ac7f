#include "assembler/AsmExpression.h"

#include <limits>

#include "assembler/AsmLabels.h"
#include "assembler/AsmUtils.h"

namespace trillix {
namespace {

constexpr std::string_view kTermEnders = "+-&|><*/^";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::int32_t> ParseHexDigits(std::string_view digits) {
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : digits) {
    const int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    value = (value << 4) | static_cast<std::uint32_t>(d);
  }
  return static_cast<std::int32_t>(value);
}

bool EndsWithH(std::string_view text) { return !text.empty() && (text.back() == 'H' || text.back() == 'h'); }

std::int32_t Wrap(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

// Applies one operator; nullopt when the operator is unknown or the division is by zero.
std::optional<std::int32_t> Apply(std::string_view op, std::int32_t acc, std::int32_t term) {
  const auto uacc = static_cast<std::uint32_t>(acc);
  const auto uterm = static_cast<std::uint32_t>(term);
  if (op == "+") return Wrap(std::int64_t{acc} + term);
  if (op == "-") return Wrap(std::int64_t{acc} - term);
  if (op == "*") return Wrap(static_cast<std::int64_t>(uacc * uterm));
  if (op == "&") return static_cast<std::int32_t>(uacc & uterm);
  if (op == "|") return static_cast<std::int32_t>(uacc | uterm);
  if (op == "<<") return static_cast<std::int32_t>(uacc << (uterm & 31));
  if (op == ">>") return static_cast<std::int32_t>(uacc >> (uterm & 31));
  if (op == "/" || op == "^") {
    if (term == 0) return std::nullopt;
    if (term == -1) return op == "/" ? Wrap(-std::int64_t{acc}) : 0;
    return op == "/" ? acc / term : acc % term;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::int32_t> ParseHexLiteral(std::string_view text) {
  if (text.starts_with('$')) return ParseHexDigits(text.substr(1));
  if (EndsWithH(text)) return ParseHexDigits(text.substr(0, text.size() - 1));
  return std::nullopt;
}

std::optional<std::int32_t> ParseBinaryLiteral(std::string_view text) {
  if (!text.starts_with('%')) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text.substr(1)) {
    if (c != '0' && c != '1') return std::nullopt;
    value = (value << 1) | static_cast<std::uint32_t>(c - '0');
  }
  return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> ParseDecimalLiteral(std::string_view text) {
  if (text.starts_with("0x") || text.starts_with("0X")) return ParseHexDigits(text.substr(2));
  bool negative = false;
  if (text.starts_with('+') || text.starts_with('-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::string NextTerm(std::string_view text, std::string_view& rest) {
  text = Trim(text);
  std::string term;
  bool inDouble = false;
  bool inSingle = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool quoted = inDouble || inSingle;
    if (c == '"' && !inSingle) {
      inDouble = !inDouble;
    } else if (c == '\'' && !inDouble) {
      inSingle = !inSingle;
    } else if (!quoted && kTermEnders.find(c) != std::string_view::npos) {
      rest = text.substr(i);
      return term;
    } else if (!quoted && c == ' ') {
      continue;
    }
    term += c;
  }
  rest = {};
  return term;
}

Evaluation EvaluateTerm(std::string_view term, std::int32_t base, const LabelTable* labels) {
  term = Trim(term);
  if (term == "$") return {EvaluateStatus::Ok, base};
  if (term.empty()) return {EvaluateStatus::Ok, 0};

  std::optional<std::int32_t> value;
  const auto first = static_cast<unsigned char>(term.front());
  if (term.front() == '$' || EndsWithH(term)) {
    value = ParseHexLiteral(term);
  } else if (term.front() == '%') {
    value = ParseBinaryLiteral(term);
  } else if (first >= 'A' && first <= 'z') {
    if (labels == nullptr) return {EvaluateStatus::Ok, 0};
    const auto found = labels->Find(term);
    if (!found) return {EvaluateStatus::Undefined, 0};
    value = found;
  } else if (term.size() >= 3 && term[0] == '\'' && term[2] == '\'') {
    value = static_cast<unsigned char>(term[1]);
  } else {
    value = ParseDecimalLiteral(term);  // never signed: a sign always ends the previous term
  }
  if (!value) return {EvaluateStatus::BadTerm, 0};
  return {EvaluateStatus::Ok, *value};
}

Evaluation EvaluateExpression(std::string_view text, std::int32_t base, const LabelTable* labels) {
  if (Trim(text).empty()) return {EvaluateStatus::BadTerm, 0};
  std::int32_t acc = (text.front() == '+' || text.front() == '-') ? base : 0;
  std::string_view rest = text;
  while (!rest.empty()) {
    std::string_view op = "+";
    if (std::string_view("&*+-/^|").find(rest.front()) != std::string_view::npos) {
      op = rest.substr(0, 1);
      rest = Trim(rest.substr(1));
    } else if (rest.front() == '<' || rest.front() == '>') {
      op = rest.substr(0, 2);
      rest = Trim(rest.substr(op.size()));
    }
    const std::string term = NextTerm(rest, rest);
    const Evaluation value = EvaluateTerm(term, base, labels);
    if (!value.ok()) return {value.status, acc};
    const auto result = Apply(op, acc, value.value);
    if (!result) {
      const bool divisionByZero = (op == "/" || op == "^");
      return {divisionByZero ? EvaluateStatus::BadTerm : EvaluateStatus::Undefined, acc};
    }
    acc = *result;
  }
  return {EvaluateStatus::Ok, acc};
}

}  // namespace trillix
