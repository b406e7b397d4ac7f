#pragma once
// Small text helpers for reading other programs' text files: line splitting that accepts
// any line ending, trimming, case-blind comparison and strict integer parsing.

#include <optional>
#include <string_view>
#include <vector>

namespace trillix::text {

// Removes a leading UTF-8 byte-order mark; true if there was one.
bool StripUtf8Bom(std::string_view& text);

// True when the text is well-formed UTF-8 with at least one character beyond ASCII: text
// in a single-byte code page (Windows-1251, CP866, Windows-1252) almost never is.
bool LooksLikeUtf8(std::string_view text);

// Lines ended by LF, CR LF or a lone CR, without their endings.
std::vector<std::string_view> SplitLines(std::string_view text);

std::string_view Trim(std::string_view text);       // spaces, tabs, CR and LF
std::string_view TrimRight(std::string_view text);  // the same, at the end only

bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// A decimal integer with an optional sign and surrounding spaces; nothing for any other
// text or a value outside int.
std::optional<int> ParseInteger(std::string_view text);

}  // namespace trillix::text
