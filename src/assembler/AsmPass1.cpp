#include "assembler/AsmDirectives.h"
#include "assembler/AsmEncode.h"
#include "assembler/AsmPass.h"
#include "assembler/AsmUtils.h"

namespace trillix {
namespace {

LineResult AddLineLabel(const std::string& label, std::int32_t value, LabelTable& labels,
                        const LineReporter& report) {
  if (labels.Add(label, value) == LabelTable::AddResult::Duplicate) {
    report.Error("Duplicate label definition.");
    return LineResult::Error;
  }
  return LineResult::Ok;
}

// ORG, DEFB and DEFW in pass 1; NotHandled for anything else.
LineResult Pass1Directive(Directive directive, const SourceLine& parts, Location& location,
                          const PassContext& context) {
  std::vector<std::uint8_t> counted;
  switch (directive) {
    case Directive::Org:
      return SetOrigin(parts.operand, location, context.report);
    case Directive::Bytes:
      return ByteList(parts.operand, location, context, counted);
    case Directive::Words:
      return WordList(parts.operand, location, context, counted);
    case Directive::Equ:
    case Directive::None:
      break;
  }
  return LineResult::NotHandled;
}

}  // namespace

LineResult AssemblePass1Line(std::string_view line, const InstructionTable& table, LabelTable& labels,
                             Location& location, const LineReporter& report) {
  const SourceLine parts = SplitLine(line);
  if (parts.comment) return LineResult::Ok;
  const Location lineStart = location;
  const Directive directive = FindDirective(parts.mnemonic);

  LineResult result = LineResult::NotHandled;
  if (directive == Directive::Equ) {
    if (const auto value = EquateValue(parts.operand, location, labels, report)) {
      if (parts.label.empty()) {
        report.Error("EQU directive must have a label.");
        return LineResult::Error;
      }
      return AddLineLabel(parts.label, *value, labels, report);
    }
    result = LineResult::Error;
  } else {
    const PassContext context{Pass::One, nullptr, report};
    result = Pass1Directive(directive, parts, location, context);
  }

  // Any other line's label is the location where the line starts, even when the line fails.
  if (!parts.label.empty() && AddLineLabel(parts.label, AsBase(lineStart), labels, report) == LineResult::Error) {
    return LineResult::Error;
  }
  if (result != LineResult::NotHandled || parts.mnemonic.empty()) {
    return result == LineResult::NotHandled ? LineResult::Ok : result;
  }

  std::vector<std::uint8_t> placeholder;
  const PassContext context{Pass::One, nullptr, report};
  result = EncodeInstruction(table, parts.mnemonic, parts.operand, context, location, placeholder);
  if (result == LineResult::NotHandled) {
    report.Error("Unknown Instruction - " + parts.mnemonic + " " + parts.operand);
    return LineResult::Error;
  }
  return result;
}

}  // namespace trillix
