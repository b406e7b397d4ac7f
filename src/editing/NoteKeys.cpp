#include "editing/NoteKeys.h"

#include <array>

namespace trillix::ui {
namespace {

constexpr int kRestRow = -1;

// One row per note key: the offset (or the rest) and the characters giving it in the
// standard, QWERTZ and AZERTY tables.
struct TKeyRow {
  int Offset;
  std::u32string_view Keys[3];
};

constexpr std::array<TKeyRow, 30> kKeyRows{{
    {kRestRow, {U"1a", U"1a", U"&q"}},
    {0, {U"z", U"y", U"w"}},
    {1, {U"s", U"s", U"s"}},
    {2, {U"x", U"x", U"x"}},
    {3, {U"d", U"d", U"d"}},
    {4, {U"c", U"c", U"c"}},
    {5, {U"v", U"v", U"v"}},
    {6, {U"g", U"g", U"g"}},
    {7, {U"b", U"b", U"b"}},
    {8, {U"h", U"h", U"h"}},
    {9, {U"n", U"n", U"n"}},
    {10, {U"j", U"j", U"j"}},
    {11, {U"m", U"m", U","}},
    {12, {U",q", U",q", U";a"}},
    {13, {U"l2", U"l2", U"l\u00e9"}},
    {14, {U".w", U".w", U":z"}},
    {15, {U";3", U"\u00f63", U"m\""}},
    {16, {U"/e", U"-e", U"e"}},
    {17, {U"r", U"r", U"r"}},
    {18, {U"5", U"5", U"("}},
    {19, {U"t", U"t", U"t"}},
    {20, {U"6", U"6", U"-"}},
    {21, {U"y", U"z", U"y"}},
    {22, {U"7", U"7", U"\u00e8"}},
    {23, {U"u", U"u", U"u"}},
    {24, {U"i", U"i", U"i"}},
    {25, {U"9", U"9", U"\u00e7"}},
    {26, {U"o", U"o", U"o"}},
    {27, {U"0", U"0", U"\u00e0"}},
    {28, {U"p", U"p", U"p"}},
}};

// The US characters at the evdev key codes the standard table uses.
struct TPositionKey {
  int Code;
  char32_t UsCharacter;
};

constexpr std::array<TPositionKey, 36> kPositions{{
    {2, U'1'},  {3, U'2'},  {4, U'3'},  {6, U'5'},  {7, U'6'},  {8, U'7'},
    {10, U'9'}, {11, U'0'}, {16, U'q'}, {17, U'w'}, {18, U'e'}, {19, U'r'},
    {20, U't'}, {21, U'y'}, {22, U'u'}, {23, U'i'}, {24, U'o'}, {25, U'p'},
    {30, U'a'}, {31, U's'}, {32, U'd'}, {34, U'g'}, {35, U'h'}, {36, U'j'},
    {38, U'l'}, {39, U';'}, {44, U'z'}, {45, U'x'}, {46, U'c'}, {47, U'v'},
    {48, U'b'}, {49, U'n'}, {50, U'm'}, {51, U','}, {52, U'.'}, {53, U'/'},
}};

}  // namespace

std::optional<TNoteKey> NoteKeyForCharacter(TNoteKeyTable table, char32_t character) {
  if (character >= U'A' && character <= U'Z') character += U'a' - U'A';
  const auto column = static_cast<std::size_t>(table);
  for (const TKeyRow& row : kKeyRows) {
    if (row.Keys[column].find(character) == std::u32string_view::npos) continue;
    if (row.Offset == kRestRow) return TNoteKey{true, 0};
    return TNoteKey{false, row.Offset};
  }
  return std::nullopt;
}

std::optional<TNoteKey> NoteKeyForPosition(int evdevCode) {
  for (const TPositionKey& key : kPositions) {
    if (key.Code == evdevCode) return NoteKeyForCharacter(TNoteKeyTable::Standard, key.UsCharacter);
  }
  return std::nullopt;
}

std::u32string_view NoteKeyCharacters(TNoteKeyTable table, const TNoteKey& key) {
  const int offset = key.Rest ? kRestRow : key.Offset;
  for (const TKeyRow& row : kKeyRows) {
    if (row.Offset == offset) return row.Keys[static_cast<std::size_t>(table)];
  }
  return {};
}

TNoteKeyTable NoteKeyTableForLanguage(std::string_view language) {
  if (language == "de" || language == "sl") return TNoteKeyTable::Qwertz;
  if (language == "fr") return TNoteKeyTable::Azerty;
  return TNoteKeyTable::Standard;
}

std::optional<TNoteKeyTable> NoteKeyTableNamed(std::string_view name) {
  if (name == "standard") return TNoteKeyTable::Standard;
  if (name == "qwertz") return TNoteKeyTable::Qwertz;
  if (name == "azerty") return TNoteKeyTable::Azerty;
  return std::nullopt;
}

}  // namespace trillix::ui
