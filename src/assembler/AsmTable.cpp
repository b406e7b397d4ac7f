#include "assembler/AsmTable.h"

#include <optional>

#include "assembler/AsmExpression.h"
#include "assembler/AsmUtils.h"

extern const unsigned char z80_tab[];
extern const std::size_t z80_tab_size;

namespace trillix {
namespace {

constexpr std::size_t kMaxTableLine = 1024;

std::string Key(std::string_view operation, std::string_view operand) {
  std::string key(operation);
  key += '\t';
  key += operand;
  return key;
}

// "DD CB 06": groups of three characters, each read as one hexadecimal byte.
std::vector<std::uint8_t> ParseBytes(std::string_view field) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < field.size(); i += 3) {
    const auto value = ParseHexLiteral("$" + std::string(Trim(field.substr(i, 3))));
    if (value) bytes.push_back(static_cast<std::uint8_t>(*value & 0xFF));
  }
  return bytes;
}

// A data line: operation, operand pattern, parameter byte count, bytes, separated by
// single TABs; anything after a fourth TAB is ignored.
std::optional<TASMInfo> ParseRow(std::string_view line) {
  std::string_view fields[4];
  for (int i = 0; i < 3; ++i) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return std::nullopt;
    fields[i] = line.substr(0, tab);
    line.remove_prefix(tab + 1);
  }
  fields[3] = line.substr(0, line.find('\t'));

  TASMInfo row;
  row.operation = ToUpper(fields[0]);
  row.operand = ToUpper(fields[1]);
  row.paramBytes = ParseDecimalLiteral(fields[2]).value_or(0);
  // A placeholder adds at most two bytes; a larger count cannot be a real row.
  if (row.paramBytes < 0 || row.paramBytes > 2) return std::nullopt;
  row.bytes = ParseBytes(ToUpper(fields[3]));
  return row;
}

}  // namespace

InstructionTable InstructionTable::Parse(std::string_view text) {
  InstructionTable table;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);

    line = Trim(line.substr(0, kMaxTableLine));
    if (line.empty() || line.front() == ';') continue;
    auto row = ParseRow(line);
    if (!row) continue;
    const std::size_t index = table.rows_.size();
    if (!table.exact_.emplace(Key(row->operation, row->operand), index).second) continue;
    table.byOperation_[row->operation].push_back(index);
    table.rows_.push_back(std::move(*row));
  }
  return table;
}

std::shared_ptr<const InstructionTable> InstructionTable::Embedded() {
  static const auto table = std::make_shared<const InstructionTable>(Parse(EmbeddedInstructionTableText()));
  return table;
}

const TASMInfo* InstructionTable::Find(std::string_view operation, std::string_view operand) const {
  const auto it = exact_.find(Key(ToUpper(operation), ToUpper(operand)));
  return it == exact_.end() ? nullptr : &rows_[it->second];
}

const std::vector<std::size_t>& InstructionTable::RowsOf(const std::string& operation) const {
  static const std::vector<std::size_t> none;
  const auto it = byOperation_.find(operation);
  return it == byOperation_.end() ? none : it->second;
}

std::string_view EmbeddedInstructionTableText() {
  return {reinterpret_cast<const char*>(z80_tab), z80_tab_size};
}

}  // namespace trillix
