#include "assembler/AsmDirectives.h"
#include "assembler/AsmEncode.h"
#include "assembler/AsmPass.h"
#include "assembler/AsmUtils.h"

namespace trillix {

LineResult AssemblePass2Line(std::string_view line, const InstructionTable& table, const LabelTable& labels,
                             Location& location, const LineReporter& report, std::vector<std::uint8_t>& bytes) {
  const SourceLine parts = SplitLine(line);
  if (parts.comment) return LineResult::Ok;
  const PassContext context{Pass::Two, &labels, report};

  switch (FindDirective(parts.mnemonic)) {
    case Directive::Org:
      return SetOrigin(parts.operand, location, report);
    case Directive::Equ:
      return CheckEquateOperand(parts.operand, report);
    case Directive::Bytes:
      return ByteList(parts.operand, location, context, bytes);
    case Directive::Words:
      return WordList(parts.operand, location, context, bytes);
    case Directive::None:
      break;
  }
  if (parts.mnemonic.empty()) return LineResult::Ok;

  std::vector<std::uint8_t> encoded;
  LineResult result = EncodeInstruction(table, parts.mnemonic, parts.operand, context, location, encoded);
  bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  // Pass 1 has reported an unknown instruction already.
  return result == LineResult::NotHandled ? LineResult::Error : result;
}

}  // namespace trillix
