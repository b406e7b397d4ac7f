#pragma once
// Which computer keys play which notes: three character tables for the common keyboard
// layouts, and a table of physical key positions that gives every layout the same
// piano rows. Plain C++, no Qt.

#include <optional>
#include <string_view>

namespace trillix::ui {

enum class TNoteKeyTable { Standard, Qwertz, Azerty };

// A note key: a semitone offset from the C of the current octave, or the rest.
struct TNoteKey {
  bool Rest = false;
  int Offset = 0;  // 0..28 when not a rest
  friend bool operator==(const TNoteKey&, const TNoteKey&) = default;
};

// The note key of a typed character in a table; upper-case A-Z count as lower case.
std::optional<TNoteKey> NoteKeyForCharacter(TNoteKeyTable table, char32_t character);

// The note key at a physical key position, given as a Linux evdev key code (on Windows,
// the set-1 scan code of these keys is the same number). The keys are those that the
// standard table uses, at their places on a US keyboard.
std::optional<TNoteKey> NoteKeyForPosition(int evdevCode);

// The table for a keyboard language (ISO 639 code such as "de"): German and Slovenian
// keyboards are QWERTZ, French AZERTY, everything else the standard table.
TNoteKeyTable NoteKeyTableForLanguage(std::string_view language);

// The table a setting names ("standard", "qwertz", "azerty"), or none.
std::optional<TNoteKeyTable> NoteKeyTableNamed(std::string_view name);

// The characters that give a note key in a table (lower case), for the key list.
std::u32string_view NoteKeyCharacters(TNoteKeyTable table, const TNoteKey& key);
inline constexpr int kHighestNoteKeyOffset = 28;

}  // namespace trillix::ui
