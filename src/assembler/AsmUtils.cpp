#include "assembler/AsmUtils.h"

#include <algorithm>

namespace trillix {
namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// The text before the first ';' that is not inside quotes. The apostrophe of AF,AF'
// (from column 10 on) does not open a quoted section.
std::string_view StripComment(std::string_view line) {
  bool inDouble = false;
  bool inSingle = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"' && !inSingle) {
      inDouble = !inDouble;
    } else if (c == '\'' && !inDouble) {
      const bool endsAfAf = i >= 9 && ToUpper(line.substr(i - 5, 6)) == "AF,AF'";
      if (inSingle || !endsAfAf) inSingle = !inSingle;
    } else if (c == ';' && !inDouble && !inSingle) {
      return line.substr(0, i);
    }
  }
  return line;
}

// Position of the first space, or else of the first TAB.
std::size_t FieldSeparator(std::string_view text) {
  const std::size_t space = text.find(' ');
  return space != std::string_view::npos ? space : text.find('\t');
}

std::string Cut(std::string_view text) { return std::string(text.substr(0, kMaxFieldLength)); }

}  // namespace

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string ToUpper(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; });
  return upper;
}

SourceLine SplitLine(std::string_view line) {
  SourceLine parts;
  if (Trim(line).starts_with(';')) {
    parts.comment = true;
    return parts;
  }
  const std::string_view text = StripComment(line);

  std::string_view rest;
  if (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    rest = Trim(text);
  } else {
    const std::size_t sep = FieldSeparator(text);
    if (sep != std::string_view::npos) {
      parts.label = std::string(text.substr(0, sep));
      rest = Trim(text.substr(sep + 1));
    } else {
      parts.label = std::string(Trim(text));
    }
    if (parts.label.ends_with(':')) parts.label.pop_back();
  }
  rest = rest.substr(0, kMaxFieldLength);

  const std::size_t sep = FieldSeparator(rest);
  if (sep == std::string_view::npos) {
    parts.mnemonic = ToUpper(rest);
  } else {
    parts.mnemonic = ToUpper(rest.substr(0, sep));
    parts.operand = Cut(Trim(rest.substr(sep + 1)));
  }
  return parts;
}

}  // namespace trillix
