#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace trillix {

// One instruction row: operation, operand pattern (with at most one '?' and one '*'),
// the number of parameter bytes the placeholders add, and the fixed opcode bytes.
struct TASMInfo {
  std::string operation;
  std::string operand;
  std::int32_t paramBytes = 0;
  std::vector<std::uint8_t> bytes;
};

// The instruction table read from z80.tab text: rows in text order, the first definition
// of an (operation, operand) pair winning, indexed for exact lookup and for walking the
// rows of one mnemonic in table order.
class InstructionTable {
 public:
  // Parses table text; malformed lines are skipped, never an error.
  static InstructionTable Parse(std::string_view text);
  // The table embedded in the program, parsed once.
  static std::shared_ptr<const InstructionTable> Embedded();

  std::size_t Size() const { return rows_.size(); }
  const std::vector<TASMInfo>& Rows() const { return rows_; }

  // Upper-cases both arguments and returns the row with exactly that operation and
  // operand pattern, or nullptr.
  const TASMInfo* Find(std::string_view operation, std::string_view operand) const;
  // Indexes into Rows() of the rows of one (upper-case) mnemonic, in table order.
  const std::vector<std::size_t>& RowsOf(const std::string& operation) const;

 private:
  std::vector<TASMInfo> rows_;
  std::unordered_map<std::string, std::size_t> exact_;
  std::unordered_map<std::string, std::vector<std::size_t>> byOperation_;
};

// The embedded z80.tab text.
std::string_view EmbeddedInstructionTableText();

}  // namespace trillix
