#include "engines/EngineText.h"

#include <algorithm>
#include <cstdio>

#include "engines/VersionText.h"
#include "song/STSong.h"

namespace trillix {

namespace {
constexpr std::size_t kInstructionColumn = 26;
constexpr std::size_t kCommentColumn = 48;

void PadTo(std::string& text, std::size_t column) {
  if (text.size() < column) text.append(column - text.size(), ' ');
  else text.push_back(' ');
}
}  // namespace

std::string Dec(std::int64_t value) { return std::to_string(value); }

std::uint8_t DataByte(std::int64_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

std::string Hex(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "$%02X", value);
  return text;
}

void EmitHeaderBlock(LineList& lines, std::string_view title,
                     std::span<const std::string_view> credits) {
  lines.push_back("; " + std::string(77, '*'));
  lines.push_back("; * " + std::string(title));
  lines.push_back("; *");
  for (std::string_view credit : credits) lines.push_back("; * " + std::string(credit));
  lines.push_back("; *");
  lines.push_back("; * Produced by Trillix v" + ProgramVersionText());
  lines.push_back("; " + std::string(78, '*'));
  lines.push_back(" ");
}

void AsmWriter::operator()(std::string_view instruction, std::string_view comment) {
  Label({}, instruction, comment);
}

void AsmWriter::Label(std::string_view label, std::string_view instruction,
                      std::string_view comment) {
  std::string line;
  if (!label.empty()) line = std::string(label) + ":";
  if (!instruction.empty() || !comment.empty()) {
    PadTo(line, kInstructionColumn);
    line += instruction;
  }
  if (!comment.empty()) {
    PadTo(line, kCommentColumn);
    line += "; ";
    line += comment;
  }
  lines_.push_back(std::move(line));
}

void AsmWriter::Comment(std::string_view comment) {
  std::string line(kCommentColumn, ' ');
  line += "; ";
  line += comment;
  lines_.push_back(std::move(line));
}

std::vector<std::uint8_t> SongLayout(const TSTSong& song) {
  const int length = std::clamp(song.LayoutLength, 0, kLayoutSlots);
  return {song.Layout.begin(), song.Layout.begin() + length};
}

std::vector<std::uint8_t> MergeEqualPatterns(const TSTSong& song, const PatternEquality& equal) {
  const std::vector<std::uint8_t> original = SongLayout(song);
  std::vector<std::uint8_t> merged = original;
  for (std::uint8_t p : original) {
    if (std::find(merged.begin(), merged.end(), p) == merged.end()) continue;
    for (std::size_t k = 0; k < original.size(); ++k) {
      const std::uint8_t q = original[k];
      if (q != p && equal(p, q)) merged[k] = p;
    }
  }
  return merged;
}

std::vector<std::uint8_t> PatternsInLayout(std::span<const std::uint8_t> layout) {
  std::vector<std::uint8_t> patterns(layout.begin(), layout.end());
  std::sort(patterns.begin(), patterns.end());
  patterns.erase(std::unique(patterns.begin(), patterns.end()), patterns.end());
  return patterns;
}

}  // namespace trillix
