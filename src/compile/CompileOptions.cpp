#include "compile/CompileOptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

namespace trillix {

OutputForm FormOf(OutputKind kind) {
  switch (kind) {
    case OutputKind::TapeWithLoader:
    case OutputKind::TapeCodeOnly:
    case OutputKind::SongDataTape:
      return OutputForm::Tape;
    case OutputKind::Binary:
    case OutputKind::SongDataBinary:
      return OutputForm::Binary;
    case OutputKind::Listing:
    case OutputKind::SongDataListing:
      return OutputForm::Listing;
  }
  return OutputForm::Tape;
}

bool IsSongDataOnly(OutputKind kind) {
  return kind == OutputKind::SongDataTape || kind == OutputKind::SongDataBinary ||
         kind == OutputKind::SongDataListing;
}

namespace {

constexpr std::string_view kTapeFilter = "Spectrum Tape Files (*.tap)|*.tap|All Files|*";
constexpr std::string_view kBinaryFilter = "Z80 Binary File (*.bin)|*.bin|All Files|*";
constexpr std::string_view kListingFilter = "Assembly Listing (*.asm)|*.asm|All Files|*";

constexpr OutputKindInfo kOutputKinds[] = {
    {OutputKind::TapeWithLoader, "*.tap file (with BASIC loader)", "tap", kTapeFilter},
    {OutputKind::TapeCodeOnly, "*.tap file (code block only)", "tap", kTapeFilter},
    {OutputKind::Binary, "Binary File (*.bin)", "bin", kBinaryFilter},
    {OutputKind::Listing, "Assembly Listing (*.asm)", "asm", kListingFilter},
    {OutputKind::SongDataTape, "Song Data Only (*.tap)", "tap", kTapeFilter},
    {OutputKind::SongDataBinary, "Song Data Only (*.bin)", "bin", kBinaryFilter},
    {OutputKind::SongDataListing, "Song Data Only (*.asm)", "asm", kListingFilter},
};

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

std::span<const OutputKindInfo> OutputKinds() { return kOutputKinds; }

std::optional<OutputKind> OutputKindForExtension(std::string_view extension) {
  for (const OutputKindInfo& info : kOutputKinds) {
    if (EqualIgnoringCase(info.Extension, extension)) return info.Kind;
  }
  return std::nullopt;
}

int ParseCompileAddress(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return -1;
  return value;
}

std::vector<std::uint16_t> VectorTableLocations() {
  std::vector<std::uint16_t> locations{0xFE00, 0x3900};
  for (int high = 0xFD; high >= 0x80; --high) {
    locations.push_back(static_cast<std::uint16_t>(high << 8));
  }
  return locations;
}

std::string VectorTableDigits(std::uint16_t location) {
  char digits[5];
  std::snprintf(digits, sizeof digits, "%04X", location);
  return digits;
}

std::string VectorTableItemText(std::uint16_t location) {
  std::string text = "0x" + VectorTableDigits(location);
  if (location == 0xFE00) return text + " - Default";
  if (location == 0x3900) return text + " - ROM";
  return text;
}

}  // namespace trillix
