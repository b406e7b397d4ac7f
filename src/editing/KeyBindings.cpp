#include "editing/KeyBindings.h"

#include <algorithm>
#include <array>

#include "editing/NoteKeys.h"

namespace trillix::ui {
namespace {

constexpr std::array kBindings = std::to_array<TKeyBinding>({
    {"mnuFileNew", "File", "Ctrl+N", "new song"},
    {"mnuFileOpen", "File", "Ctrl+O", "open a song"},
    {"mnuFileSave", "File", "Ctrl+S", "save the song"},
    {"", "Octave", "Keypad 1; Keypad 2; Keypad 3; Keypad 4; Keypad 5",
     "choose the octave (anywhere but a text box)"},
    {"", "Navigation", "Up; Down; Left; Right", "move the cursor; Up and Down wrap round at the pattern's ends"},
    {"", "Navigation", "Home; End", "first, last row of the column"},
    {"", "Navigation", "Ctrl+Home; Ctrl+End", "the grid's corners"},
    {"", "Navigation", "PgUp; PgDown", "a page up, down"},
    {"", "Navigation", "Tab", "move on by \"Auto Inc\" rows without entering anything"},
    {"", "Editing", "Delete", "empty the cell and move on by \"Auto Inc\""},
    {"", "Editing", "Shift+Delete", "remove the cell: the rest of the column moves up a row"},
    {"", "Editing", "Ctrl+Delete", "remove the channel's row: all its columns move up a row"},
    {"", "Editing", "Ins", "insert an empty row into the channel"},
    {"", "Editing", "Shift+Ins", "insert an empty cell into this column only"},
    {"", "Editing", "0-9; A-F", "drums, numbers and (Savage) hexadecimal effect values"},
    {"", "Editing", "Return", "in a number column, move on a row"},
    {"", "Editing", "Backspace", "in a number column, remove the last digit"},
    {"mnuEditUndo", "Editing", "Ctrl+Z", "undo"},
    {"mnuEditRedo", "Editing", "Ctrl+Y; Ctrl+Shift+Z", "redo"},
    {"", "Blocks", "Shift+arrows; Shift+Home; Shift+End", "select a block"},
    {"mnuEditCut", "Blocks", "Ctrl+X", "cut the block (or the whole pattern)"},
    {"mnuEditCopy", "Blocks", "Ctrl+C", "copy the block (or the whole pattern)"},
    {"mnuEditPaste", "Blocks", "Ctrl+V", "paste at the cursor"},
    {"actBlockSemitoneUp", "Blocks", "Alt+Q", "transpose the block a semitone up"},
    {"actBlockSemitoneDown", "Blocks", "Alt+A", "transpose the block a semitone down"},
    {"actBlockOctaveUp", "Blocks", "Alt+Shift+Q", "transpose the block an octave up"},
    {"actBlockOctaveDown", "Blocks", "Alt+Shift+A", "transpose the block an octave down"},
    {"mnuPatternCopy", "Blocks", "Ctrl+Shift+C", "Pattern > Copy"},
    {"mnuPatternSwapChannels", "Blocks", "Ctrl+Shift+W", "Pattern > Swap Channels"},
    {"mnuPatternExpand2", "Blocks", "Ctrl+Shift+E", "Pattern > Expand x2"},
    {"mnuPatternShrink2", "Blocks", "Ctrl+Shift+S", "Pattern > Shrink /2"},
    {"mnuPlaySong", "Playback", "F5", "play the song from the start"},
    {"mnuPlayFromCurrent", "Playback", "F6", "play the song from the selected layout position"},
    {"mnuPlayPattern", "Playback", "F4", "play the pattern"},
    {"mnuPlayStop", "Playback", "F8", "stop"},
    {"", "Playback", "Space", "stop (anywhere but a text box)"},
    {"mnuPlayPatternFromCursor", "Playback", "Shift+F4", "play the pattern from the cursor's row"},
    {"mnuPlaySongFromCursor", "Playback", "Shift+F6",
     "play the song from the selected layout position, at the cursor's row"},
    {"mnuLoopPattern", "Playback", "Ctrl+L", "loop the pattern until stopped (on or off)"},
    {"mnuFollowPlay", "Playback", "ScrollLock", "the cursor follows the music (on or off)"},
    {"mnuMuteTone1", "Playback", "Ctrl+1", "mute tone 1 (on or off; or click its caption's mark)"},
    {"mnuMuteTone2", "Playback", "Ctrl+2", "mute tone 2 (on or off; or click its caption's mark)"},
    {"mnuMuteDrums", "Playback", "Ctrl+3", "mute the drums (on or off; or click their caption's mark)"},
    {"mnuSoloTone1", "Playback", "Ctrl+Alt+1", "solo tone 1 (on or off; or Ctrl+click its caption's mark)"},
    {"mnuSoloTone2", "Playback", "Ctrl+Alt+2", "solo tone 2 (on or off; or Ctrl+click its caption's mark)"},
    {"mnuSoloDrums", "Playback", "Ctrl+Alt+3", "solo the drums (on or off; or Ctrl+click their caption's mark)"},
    {"actZoomIn", "View", "Ctrl++; Ctrl+=", "larger grid text and rows"},
    {"actZoomOut", "View", "Ctrl+-", "smaller grid text and rows"},
    {"actZoomReset", "View", "Ctrl+0", "normal grid text and rows"},
    {"actSidePanel", "View", "F9", "show or hide the side panel (keys, oscilloscope, engine editor)"},
    {"", "Dialogs", "Return", "OK"},
    {"", "Dialogs", "Esc", "Cancel; closes the keyboard layout window"},
});

struct TTableName {
  TNoteKeyTable Table;
  std::string_view Name;
};
constexpr std::array<TTableName, 3> kTables{{{TNoteKeyTable::Standard, "standard keyboard (and by key position)"},
                                             {TNoteKeyTable::Qwertz, "QWERTZ keyboard"},
                                             {TNoteKeyTable::Azerty, "AZERTY keyboard"}}};

void AppendUtf8(std::string& text, char32_t c) {
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else {  // the tables hold Latin-1 letters only
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
}

constexpr int kOctave = 12;
constexpr int kLowerRowLast = 16;  // the lower row runs on into the next octave up to E

// The note keys row by row, as they lie on the keyboard: the lower row from the C of the
// octave shown (where a semitone has two keys, the first is on this row), the upper row
// from the C an octave higher (the last of two keys).
std::string NoteRowText(TNoteKeyTable table, bool upper) {
  std::string text;
  for (int offset = upper ? kOctave : 0; offset <= (upper ? kHighestNoteKeyOffset : kLowerRowLast); ++offset) {
    const std::u32string_view keys = NoteKeyCharacters(table, TNoteKey{false, offset});
    if (keys.empty() || (!upper && offset >= kOctave && keys.size() < 2)) continue;
    if (!text.empty()) text += ' ';
    AppendUtf8(text, upper ? keys.back() : keys.front());
  }
  return text;
}

std::string RestKeysText(TNoteKeyTable table) {
  std::string text;
  for (char32_t c : NoteKeyCharacters(table, TNoteKey{true, 0})) {
    if (!text.empty()) text += ' ';
    AppendUtf8(text, c);
  }
  return text;
}

// Markdown reads "|" as a cell border.
std::string MarkdownCell(std::string_view text) {
  std::string cell;
  for (char c : text) {
    if (c == '|') cell += '\\';
    cell += c;
  }
  return cell;
}

}  // namespace

std::span<const TKeyBinding> KeyBindings() { return kBindings; }

std::string_view KeysOfAction(std::string_view action) {
  const auto found = std::find_if(kBindings.begin(), kBindings.end(),
                                  [action](const TKeyBinding& b) { return !action.empty() && b.Action == action; });
  return found != kBindings.end() ? found->Keys : std::string_view{};
}

std::vector<TKeyListRow> KeyListRows() {
  std::vector<TKeyListRow> rows;
  for (const TTableName& table : kTables) {
    const std::string on = std::string(", ") + std::string(table.Name);
    rows.push_back({"Notes", NoteRowText(table.Table, false), "notes upwards from the C of the octave shown" + on});
    rows.push_back({"Notes", NoteRowText(table.Table, true), "notes upwards from the C an octave higher" + on});
    rows.push_back({"Notes", RestKeysText(table.Table), "a rest" + on});
  }
  // The groups in their first order, each with all its bindings.
  std::vector<std::string_view> groups;
  for (const TKeyBinding& b : kBindings) {
    if (std::find(groups.begin(), groups.end(), b.Group) == groups.end()) groups.push_back(b.Group);
  }
  for (std::string_view group : groups) {
    for (const TKeyBinding& b : kBindings) {
      if (b.Group == group) rows.push_back({std::string(b.Group), std::string(b.Keys), std::string(b.Description)});
    }
  }
  return rows;
}

std::string KeyListMarkdown() {
  std::string text = "| Group | Keys | Does |\n|---|---|---|\n";
  for (const TKeyListRow& row : KeyListRows()) {
    text += "| " + MarkdownCell(row.Group) + " | `" + row.Keys + "` | " + MarkdownCell(row.Description) + " |\n";
  }
  return text;
}

}  // namespace trillix::ui
