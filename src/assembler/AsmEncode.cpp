#include "assembler/AsmEncode.h"

#include <algorithm>
#include <array>
#include <utility>

#include "assembler/AsmExpression.h"
#include "assembler/AsmUtils.h"

namespace trillix {
namespace {

// Messages for a failed operand, by what went wrong.
struct FailureTexts {
  const char* badTerm;
  const char* undefined;
  const char* outOfRange;
};

constexpr FailureTexts kIndexTexts{"Index register offset jump too far.", "Index reference to undefined label.",
                                   "Index register offset too far."};
constexpr FailureTexts kRelativeTexts{"Relative jump too far.", "Relative jump to undefined label.",
                                      "Relative jump too far."};
constexpr FailureTexts kIndexWithValueTexts{"Index offset too far.", "Relative jump to undefined label.",
                                            "Index offset too far."};
constexpr FailureTexts kValueTexts{"Invalid parameter value.", "Label not defined.", nullptr};

constexpr std::array<std::string_view, 2> kIndexOpenings{"(IX", "(IY"};
constexpr std::array<std::string_view, 2> kSecondIndexOpenings{",(IX", ",(IY"};

std::uint8_t Low(std::int32_t value) { return static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFF); }

// One instruction being encoded against one row.
class RowEncoder {
 public:
  RowEncoder(const TASMInfo& row, std::string_view upper, std::string_view written, const PassContext& context,
             Location& location, std::vector<std::uint8_t>& bytes)
      : row_(row), upper_(upper), written_(written), context_(context), location_(location), bytes_(bytes) {}

  // The forms in order; nullopt when the row does not fit the operand.
  std::optional<LineResult> Encode() {
    const std::string& pattern = row_.operand;
    const std::size_t q = pattern.find('?');
    if (q != std::string::npos) {
      if (auto result = Displacement(q)) return result;
      if (pattern.back() == '*') {
        if (auto result = DisplacementAndValue(q)) return result;
      }
    }
    const std::size_t star = pattern.find('*');
    if (star != std::string::npos) return Value(star);
    return std::nullopt;
  }

 private:
  // Does the operand have the pattern's text before and after the placeholder at `at`?
  bool Fits(std::size_t at) const {
    const std::string_view pre = std::string_view(row_.operand).substr(0, at);
    const std::string_view suf = std::string_view(row_.operand).substr(at + 1);
    return upper_.size() >= pre.size() + suf.size() && upper_.starts_with(pre) && upper_.ends_with(suf);
  }

  // The operand text that stands where the placeholder at `at` stands.
  std::string_view ParameterText(std::size_t at) const {
    const std::size_t sufLength = row_.operand.size() - at - 1;
    return written_.substr(at, upper_.size() - at - sufLength);
  }

  // "(IX+2)", "(IY-1),A", "A,(IX+2)", "7,(IY-1)".
  bool IsIndexOperand() const {
    const std::string_view second = upper_.substr(std::min<std::size_t>(1, upper_.size()), 4);
    return std::ranges::find(kIndexOpenings, upper_.substr(0, 3)) != kIndexOpenings.end() ||
           std::ranges::find(kSecondIndexOpenings, second) != kSecondIndexOpenings.end();
  }

  void StartWithFixedBytes() { bytes_ = row_.bytes; }

  // Evaluates a displacement: in pass 2 a failure or a value outside -128..127 is
  // reported; in pass 1 a failure ends the line silently (pass 2 will report it).
  std::optional<LineResult> AppendDisplacement(std::string_view text, std::int32_t base, std::int32_t origin,
                                               const FailureTexts& texts) {
    const Evaluation e = EvaluateExpression(text, base, context_.labels);
    if (!e.ok()) return Fail(e.status, texts);
    if (!context_.final()) {
      bytes_.push_back(0);
      return std::nullopt;
    }
    const std::int64_t offset = std::int64_t{e.value} - origin;
    if (offset < -128 || offset > 127) {
      context_.report.Error(texts.outOfRange);
      return LineResult::Error;
    }
    bytes_.push_back(static_cast<std::uint8_t>(offset & 0xFF));
    return std::nullopt;
  }

  LineResult Fail(EvaluateStatus status, const FailureTexts& texts) {
    if (!context_.final()) return LineResult::Internal;
    context_.report.Error(status == EvaluateStatus::Undefined ? texts.undefined : texts.badTerm);
    return LineResult::Error;
  }

  // Form "?": a relative jump target or an index displacement.
  std::optional<LineResult> Displacement(std::size_t q) {
    if (!Fits(q)) return std::nullopt;
    StartWithFixedBytes();
    location_ += static_cast<Location>(row_.bytes.size()) + row_.paramBytes;
    if (row_.paramBytes != 1) {
      context_.report.TableError("Instruction for relative jump should only have 1 parameter byte.");
      return LineResult::Internal;
    }
    const std::string_view text = ParameterText(q);
    const auto failed = IsIndexOperand() ? AppendDisplacement(text, 0, 0, kIndexTexts)
                                         : AppendDisplacement(text, AsBase(location_), AsBase(location_), kRelativeTexts);
    if (failed) return failed;
    // DD CB op d becomes DD CB d op.
    if (bytes_.size() == 4 && (bytes_[0] == 0xDD || bytes_[0] == 0xFD) && bytes_[1] == 0xCB) {
      std::swap(bytes_[2], bytes_[3]);
    }
    return LineResult::Ok;
  }

  // Form "?...*": an index displacement followed by an 8-bit value, as in (IX+d),n.
  std::optional<LineResult> DisplacementAndValue(std::size_t q) {
    const std::string_view pattern = row_.operand;
    const std::string_view sep = pattern.substr(q + 1, pattern.size() - q - 2);
    const std::size_t at = upper_.find(sep, q);
    if (!upper_.starts_with(pattern.substr(0, q)) || at == std::string_view::npos || at <= q) return std::nullopt;

    StartWithFixedBytes();
    location_ += static_cast<Location>(row_.bytes.size()) + row_.paramBytes;
    if (auto failed = AppendDisplacement(written_.substr(q, at - q), 0, 0, kIndexWithValueTexts)) return failed;
    const Evaluation value = EvaluateExpression(written_.substr(at + sep.size()), AsBase(location_), context_.labels);
    if (!value.ok()) return Fail(value.status, kValueTexts);
    bytes_.push_back(Low(value.value));
    return LineResult::Ok;
  }

  // Form "*": an 8-bit or 16-bit value, low byte first, without range check.
  std::optional<LineResult> Value(std::size_t star) {
    if (!Fits(star)) return std::nullopt;
    StartWithFixedBytes();
    const Evaluation e = EvaluateExpression(ParameterText(star), AsBase(location_), context_.labels);
    LineResult result = LineResult::Ok;
    if (!e.ok() && context_.final()) {
      result = Fail(e.status, kValueTexts);
    } else {
      const auto value = static_cast<std::uint32_t>(e.value);
      for (int i = 0; i < row_.paramBytes; ++i) bytes_.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
    }
    location_ += static_cast<Location>(bytes_.size());
    return result;
  }

  const TASMInfo& row_;
  std::string_view upper_;
  std::string_view written_;
  const PassContext& context_;
  Location& location_;
  std::vector<std::uint8_t>& bytes_;
};

}  // namespace

LineResult EncodeInstruction(const InstructionTable& table, const std::string& mnemonic, std::string_view operand,
                             const PassContext& context, Location& location, std::vector<std::uint8_t>& bytes) {
  const std::string upper = ToUpper(operand);
  if (const TASMInfo* row = table.Find(mnemonic, upper)) {
    bytes = row->bytes;
    location += static_cast<Location>(bytes.size());
    return LineResult::Ok;
  }
  for (const std::size_t index : table.RowsOf(mnemonic)) {
    RowEncoder encoder(table.Rows()[index], upper, operand, context, location, bytes);
    if (auto result = encoder.Encode()) return *result;
  }
  return LineResult::NotHandled;
}

}  // namespace trillix
