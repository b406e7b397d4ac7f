#pragma once
// Every key of the editor in one table: the window binds its shortcuts from it, and the
// key list (Help > Keyboard Shortcuts, the manual's list) is written from it, so the
// keys and their descriptions cannot part. Plain C++, no Qt.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace trillix::ui {

struct TKeyBinding {
  // The object name of the window's action that the table binds, or empty where the
  // grid or the window reads the key itself (note keys, cursor keys, Delete, ...).
  std::string_view Action;
  std::string_view Group;
  // Qt's portable key text, alternatives separated by "; ". Keys the grid reads may be
  // described in words ("Shift+arrows").
  std::string_view Keys;
  std::string_view Description;
};

// The bindings in the order the key list shows them, group by group.
std::span<const TKeyBinding> KeyBindings();

// The keys of a bound action ("" when the table has none).
std::string_view KeysOfAction(std::string_view action);

// One row of the key list: the bindings, with the note keys of every keyboard table
// written out after them.
struct TKeyListRow {
  std::string Group;
  std::string Keys;
  std::string Description;
};
std::vector<TKeyListRow> KeyListRows();

// The key list as the manual's Markdown table.
std::string KeyListMarkdown();

}  // namespace trillix::ui
