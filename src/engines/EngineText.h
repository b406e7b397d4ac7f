#pragma once
// Text helpers every engine's emitters share: the header block, number formatting,
// assembly line layout and the merging of equal patterns.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engines/Engine.h"

namespace trillix {

// Decimal without leading zeros.
std::string Dec(std::int64_t value);
// The byte a song-data value is written as: its low byte, 0..255. Every byte of song data
// an engine writes, as text or into memory, is a value in 0..255 (this, or a value that is
// already a byte). A negative number in a DEFB would be read as an offset from the
// current address and change with the load address, so compiled data and playback would
// disagree for values a damaged file can hold.
std::uint8_t DataByte(std::int64_t value);
// "$" and at least two upper-case hex digits: 5 -> "$05", 254 -> "$FE".
std::string Hex(unsigned value);

// The block every player begins with: star lines, "; * " + title (the title line of the
// engine table, e.g. "The Music Box Player Engine"), credit lines, the version line and
// a line holding one space.
void EmitHeaderBlock(LineList& lines, std::string_view title,
                     std::span<const std::string_view> credits);

// Writes assembly lines in one layout: a label (with ":") padded to the instruction
// column, or the column's indent; the instruction; an optional comment after it.
class AsmWriter {
 public:
  explicit AsmWriter(LineList& lines) : lines_(lines) {}
  void operator()(std::string_view instruction, std::string_view comment = {});
  void Label(std::string_view label, std::string_view instruction = {},
             std::string_view comment = {});
  void Comment(std::string_view comment);  // a comment-only line at the instruction column
  void Blank() { lines_.emplace_back(); }

 private:
  LineList& lines_;
};

// Engine test of pattern equality used while merging.
using PatternEquality = std::function<bool(int a, int b)>;

// The song layout after merging equal patterns: in each group of equal patterns every
// position names the member that occurs first in the layout. Positions 0..LayoutLength-1.
std::vector<std::uint8_t> MergeEqualPatterns(const TSTSong& song, const PatternEquality& equal);

// Every pattern number in the layout once, ascending.
std::vector<std::uint8_t> PatternsInLayout(std::span<const std::uint8_t> layout);

// The song's layout positions 0..LayoutLength-1 as they are.
std::vector<std::uint8_t> SongLayout(const TSTSong& song);

}  // namespace trillix
