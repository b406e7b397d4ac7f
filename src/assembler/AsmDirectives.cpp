#include "assembler/AsmDirectives.h"

#include <array>
#include <utility>

#include "assembler/AsmExpression.h"
#include "assembler/AsmUtils.h"

namespace trillix {
namespace {

constexpr std::array<std::pair<std::string_view, Directive>, 16> kDirectives{{
    {"ORG", Directive::Org},    {".ORG", Directive::Org},    {"EQU", Directive::Equ},
    {".EQU", Directive::Equ},   {"DEFB", Directive::Bytes},  {".DEFB", Directive::Bytes},
    {"BYTE", Directive::Bytes}, {".BYTE", Directive::Bytes}, {"DEFM", Directive::Bytes},
    {".DEFM", Directive::Bytes}, {"DEFW", Directive::Words},  {".DEFW", Directive::Words},
    {"WORD", Directive::Words}, {".WORD", Directive::Words},
}};

bool WrittenAsHex(std::string_view text) {
  return text.starts_with('$') || text.ends_with('H') || text.ends_with('h');
}

// Splits at commas outside double quotes; the items are trimmed, a trailing comma ends
// the list. nullopt when an item (or the whole operand) is empty.
std::optional<std::vector<std::string_view>> SplitItems(std::string_view operand) {
  std::vector<std::string_view> items;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= operand.size(); ++i) {
    if (i < operand.size() && operand[i] == '"') quoted = !quoted;
    if (i == operand.size() || (operand[i] == ',' && !quoted)) {
      const std::string_view item = Trim(operand.substr(start, i - start));
      const bool afterTrailingComma = i == operand.size() && i > 0 && start == i;
      if (afterTrailingComma) break;
      if (item.empty()) return std::nullopt;
      items.push_back(item);
      start = i + 1;
    }
  }
  return items;
}

struct DataListKind {
  int width;            // bytes per value
  bool strings;         // "text" items give one byte per character
  const char* invalid;  // message for a bad item
};

constexpr DataListKind kByteList{1, true, "Invalid byte parameter(s)."};
constexpr DataListKind kWordList{2, false, "Invalid word parameter(s)."};

LineResult DataList(const DataListKind& kind, std::string_view operand, Location& location,
                    const PassContext& context, std::vector<std::uint8_t>& bytes) {
  const auto items = SplitItems(operand);
  if (!items) {
    context.report.Error(kind.invalid);
    return LineResult::Error;
  }
  const std::int32_t base = AsBase(location);
  const std::size_t before = bytes.size();
  LineResult result = LineResult::Ok;
  for (const std::string_view item : *items) {
    if (kind.strings && item.starts_with('"')) {
      for (const char c : item) {
        if (c != '"') bytes.push_back(static_cast<std::uint8_t>(c));
      }
      continue;
    }
    std::int32_t value = 0;
    if (context.final()) {
      const Evaluation e = EvaluateExpression(item, base, context.labels);
      if (!e.ok() && result == LineResult::Ok) {
        context.report.Error(kind.invalid);
        result = LineResult::Error;
      }
      value = e.value;
    }
    for (int i = 0; i < kind.width; ++i) {
      bytes.push_back(static_cast<std::uint8_t>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF));
    }
  }
  location += static_cast<Location>(bytes.size() - before);
  return result;
}

}  // namespace

Directive FindDirective(std::string_view mnemonic) {
  for (const auto& [name, directive] : kDirectives) {
    if (name == mnemonic) return directive;
  }
  return Directive::None;
}

LineResult SetOrigin(std::string_view operand, Location& location, const LineReporter& report) {
  std::int32_t origin = -1;
  if (WrittenAsHex(operand)) {
    const auto value = ParseHexLiteral(operand);
    if (!value) {
      report.Error("Invalid origin. Unable to parse hex value.");
      return LineResult::Error;
    }
    origin = *value;
  } else if (operand.starts_with('%')) {
    const auto value = ParseBinaryLiteral(operand);
    if (!value) {
      report.Error("Invalid origin. Unable to parse binary value.");
      return LineResult::Error;
    }
    origin = *value;
  } else {
    origin = ParseDecimalLiteral(operand).value_or(-1);
  }
  if (location > 0 && origin < location) {
    report.Error("Attempt to set origin lower than current assembly location.");
    return LineResult::Error;
  }
  if (origin < 0 || origin > 65535) {
    report.Error("Origin must be in the range 0 - 65535.");
    return LineResult::Error;
  }
  location = origin;
  return LineResult::Ok;
}

std::optional<std::int32_t> EquateValue(std::string_view operand, Location location, const LabelTable& labels,
                                        const LineReporter& report) {
  const Evaluation e = EvaluateExpression(operand, AsBase(location), &labels);
  if (!e.ok()) {
    report.Error("Invalid EQUates parameter.");
    return std::nullopt;
  }
  if (e.value < -32768 || e.value > 65535) {
    report.Error("Value overflows word.");
    return std::nullopt;
  }
  return e.value & 0xFFFF;
}

LineResult CheckEquateOperand(std::string_view operand, const LineReporter& report) {
  if (WrittenAsHex(operand) && !ParseHexLiteral(operand)) {
    report.Error("Invalid hex value.");
    return LineResult::Error;
  }
  return LineResult::Ok;
}

LineResult ByteList(std::string_view operand, Location& location, const PassContext& context,
                    std::vector<std::uint8_t>& bytes) {
  return DataList(kByteList, operand, location, context, bytes);
}

LineResult WordList(std::string_view operand, Location& location, const PassContext& context,
                    std::vector<std::uint8_t>& bytes) {
  return DataList(kWordList, operand, location, context, bytes);
}

}  // namespace trillix
