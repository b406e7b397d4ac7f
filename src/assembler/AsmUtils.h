#pragma once
#include <string>
#include <string_view>

namespace trillix {

// Removes blanks and control characters (codes up to 32) from both ends.
std::string_view Trim(std::string_view text);
// ASCII upper case; other bytes are kept as they are.
std::string ToUpper(std::string_view text);

// One source line divided into its parts.
struct SourceLine {
  bool comment = false;   // a line whose trimmed text begins with ';'
  std::string label;      // without its trailing ':', empty when the line has none
  std::string mnemonic;   // upper case, empty for a label-only line
  std::string operand;    // trimmed, case kept
};

// Longest label remainder and operand kept from a line; longer text is cut.
constexpr std::size_t kMaxFieldLength = 512;

SourceLine SplitLine(std::string_view line);

}  // namespace trillix
