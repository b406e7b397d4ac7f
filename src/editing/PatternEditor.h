#pragma once
// The pattern editor's rules without any widget: the cursor, the fresh-entry flag, and
// what every key and piano click does to one pattern (its rows and its Savage columns).
// The grid widget forwards its keys here and shows the result; the window turns each
// change into one undoable step and plays the row previews this class asks for.

#include <optional>

#include "playback/RowPreview.h"
#include "song/STSong.h"
#include "editing/EngineLayouts.h"
#include "editing/NoteKeys.h"
#include "editing/PatternCells.h"

namespace trillix::ui {

enum class TEditKeyKind { Character, Tab, Up, Down, Insert, Delete };

struct TEditKey {
  TEditKeyKind Kind = TEditKeyKind::Character;
  char32_t Character = 0;  // '\r' for Enter, '\b' for Backspace
  std::optional<TNoteKey> Note;  // the note the key plays, if it is a note key
  bool Shift = false;
  bool Ctrl = false;
};

// Which values a row preview takes: Savage effects differ after typed notes, typed drums
// and piano clicks.
enum class TPreviewKind { None, TypedNote, TypedDrum, PianoNote };

struct TEditOutcome {
  bool Changed = false;  // the pattern data differs (the caller commits it as one step)
  TPreviewKind Preview = TPreviewKind::None;
  int Row = 0;  // the row the preview plays (the cursor may have moved on)
};

inline constexpr int kDefaultOctave = 3;
inline constexpr int kDefaultAutoIncrement = 1;

class TPatternEditor {
 public:
  void SetEngine(int engine);
  int Engine() const { return engine_; }
  void SetOctave(int octave) { octave_ = octave; }
  int Octave() const { return octave_; }
  void SetAutoIncrement(int step) { autoIncrement_ = step; }
  int AutoIncrement() const { return autoIncrement_; }

  // The cursor arrives in a cell (row 1-based, data column 1-based): the next digit
  // starts a new value.
  void SetCursor(int row, int column);
  int Row() const { return row_; }
  int Column() const { return column_; }
  bool Fresh() const { return fresh_; }

  // A key in the grid, on the pattern shown (its Length bounds the cursor).
  TEditOutcome Key(TPatternData& data, const TEditKey& key);
  // A click on the piano key with `value` (-6..53, before the engine's range).
  TEditOutcome PianoClick(TPatternData& data, int value);

  // The note value a note key or piano key stores with this engine: 130 for the rest,
  // 255 when outside the engine's range.
  std::uint8_t NoteValue(const TNoteKey& key) const;
  std::uint8_t RangedNote(int value) const;

 private:
  TCellField Field() const;
  void Advance(int length);
  TEditOutcome NoteEntry(TPatternData& data, const TEditKey& key);
  TEditOutcome DrumEntry(TPatternData& data, char32_t character);
  TEditOutcome AuxEntry(TPatternData& data, char32_t character);
  TEditOutcome EffectEntry(TPatternData& data, char32_t character);
  TEditOutcome Delete(TPatternData& data, const TEditKey& key);
  TEditOutcome Insert(TPatternData& data, const TEditKey& key);

  int engine_ = 0;  // the song engine's list position
  int octave_ = kDefaultOctave;
  int autoIncrement_ = kDefaultAutoIncrement;
  int row_ = 1;
  int column_ = 1;
  bool fresh_ = true;
};

// The Phaser1 instrument in effect at a row: the last instrument column value in rows
// 1..row, 0 when none is set.
int InstrumentInEffect(const TPattern& pattern, int row);

// The values a preview of `row` passes to the engine's one-row loader: the row itself,
// with the Phaser1 instrument and the Savage effects in effect at that row where the
// row leaves them out.
TPreviewRow PreviewRowFor(const TPatternData& data, int row, int engine, TPreviewKind kind);

}  // namespace trillix::ui
