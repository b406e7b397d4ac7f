#include "editing/PatternEditor.h"

#include <array>

#include "editing/PatternRows.h"
#include "engines/EngineRegistry.h"
#include "song/SongTransforms.h"

namespace trillix::ui {
namespace {

enum class TFieldKind { Note, Aux, Drum, Effect, Warp };

TFieldKind KindOf(TCellField field) {
  switch (field) {
    case TCellField::Chan1: case TCellField::Chan2: return TFieldKind::Note;
    case TCellField::Chan1Aux: case TCellField::Chan2Aux: return TFieldKind::Aux;
    case TCellField::Drum: return TFieldKind::Drum;
    case TCellField::Warp1: case TCellField::Warp2: return TFieldKind::Warp;
    default: return TFieldKind::Effect;
  }
}

// Every column the engine shows for the channel of `field` (for the drums: the drums).
template <typename Apply>
void ForChannel(TPatternData& data, int engine, TCellField field, Apply apply) {
  const SongChannel channel = ChannelOf(field);
  for (const TGridColumn& column : EngineLayout(engine).Columns) {
    if (ChannelOf(column.Field) == channel) apply(ColumnOf(data, column.Field));
  }
}

std::optional<int> DigitValue(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  return std::nullopt;
}

std::optional<int> HexValue(char32_t c) {
  if (c >= U'a' && c <= U'f') c -= U'a' - U'A';
  if (const auto digit = DigitValue(c)) return digit;
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A') + 10;
  return std::nullopt;
}

constexpr char32_t kEnter = U'\r';
constexpr char32_t kBackspace = U'\b';
constexpr int kMaxDigitsValue = 153;  // a stored drum up to here grows by a typed digit
constexpr int kAuxExtendBelow = 26;   // an aux value below this grows by a typed digit
constexpr int kDefaultPreviewAux = 2;

int Wrapped(int value, int modulus) { return ((value % modulus) + modulus) % modulus; }

// The last value other than `empty` in rows 1..row, or 0.
template <typename T>
int InEffect(const RowColumn<T>& column, int row, int empty) {
  for (int r = row; r >= 1; --r) {
    if (column[r] != empty) return column[r];
  }
  return 0;
}

}  // namespace

int InstrumentInEffect(const TPattern& pattern, int row) { return InEffect(pattern.Chan2Aux, row, kAuxEmpty); }

void TPatternEditor::SetEngine(int engine) {
  engine_ = engine;
  const int columns = static_cast<int>(EngineLayout(engine).Columns.size());
  if (column_ > columns) column_ = columns;
}

void TPatternEditor::SetCursor(int row, int column) {
  row_ = row;
  column_ = column;
  fresh_ = true;
}

TCellField TPatternEditor::Field() const {
  const auto columns = EngineLayout(engine_).Columns;
  const int index = std::clamp(column_, 1, static_cast<int>(columns.size())) - 1;
  return columns[static_cast<std::size_t>(index)].Field;
}

std::uint8_t TPatternEditor::RangedNote(int value) const {
  return PlayableNote(SongEngineAt(engine_).Id, value);
}

std::uint8_t TPatternEditor::NoteValue(const TNoteKey& key) const {
  if (key.Rest) return kNoteRest;
  return RangedNote(key.Offset + 12 * octave_ - 18);
}

void TPatternEditor::Advance(int length) {
  row_ = Wrapped(autoIncrement_ + row_ - 1, length) + 1;
  fresh_ = true;
}

TEditOutcome TPatternEditor::Key(TPatternData& data, const TEditKey& key) {
  const int length = ShownPatternRows(data.Pattern);
  if (length < 1 || row_ < 1 || row_ > length) return {};
  switch (key.Kind) {
    case TEditKeyKind::Tab:
      Advance(length);
      return {};
    case TEditKeyKind::Up:
      SetCursor(row_ == 1 ? length : row_ - 1, column_);
      return {};
    case TEditKeyKind::Down:
      SetCursor(row_ == length ? 1 : row_ + 1, column_);
      return {};
    case TEditKeyKind::Delete: return Delete(data, key);
    case TEditKeyKind::Insert: return Insert(data, key);
    case TEditKeyKind::Character: break;
  }
  switch (KindOf(Field())) {
    case TFieldKind::Note: return NoteEntry(data, key);
    case TFieldKind::Drum: return DrumEntry(data, key.Character);
    case TFieldKind::Aux: return AuxEntry(data, key.Character);
    case TFieldKind::Effect:
    case TFieldKind::Warp: return EffectEntry(data, key.Character);
  }
  return {};
}

TEditOutcome TPatternEditor::NoteEntry(TPatternData& data, const TEditKey& key) {
  if (!key.Note) return {};
  const int row = row_;
  ColumnOf(data, Field()).Set(row, NoteValue(*key.Note));
  Advance(ShownPatternRows(data.Pattern));
  return {true, TPreviewKind::TypedNote, row};
}

TEditOutcome TPatternEditor::DrumEntry(TPatternData& data, char32_t character) {
  const int length = ShownPatternRows(data.Pattern);
  const auto digit = DigitValue(character);
  if (!digit) {
    Advance(length);
    return {};
  }
  TColumnRef drums = ColumnOf(data, TCellField::Drum);
  const int stored = drums.Get(row_);
  int value = kDrumBase + *digit;
  if (!fresh_ && stored <= kMaxDigitsValue) value = Wrapped((stored - kDrumBase) * 10 + kDrumBase + *digit, 256);
  const DrumInput& entry = SongEngineAt(engine_).Drums;
  if (value > kDrumBase + entry.Highest || value <= kDrumBase) value = kDrumNone;
  const int row = row_;
  drums.Set(row, value);
  // Drums 10..13 take a second digit: the cursor stays for it.
  if (entry.TwoDigits) {
    fresh_ = false;
  } else {
    Advance(length);
  }
  return {true, TPreviewKind::TypedDrum, row};
}

TEditOutcome TPatternEditor::AuxEntry(TPatternData& data, char32_t character) {
  const int length = ShownPatternRows(data.Pattern);
  TColumnRef cell = ColumnOf(data, Field());
  const int stored = cell.Get(row_);
  if (const auto digit = DigitValue(character)) {
    const bool extend = !fresh_ && stored < kAuxExtendBelow;
    cell.Set(row_, extend ? (stored * 10 + *digit) & 0xFF : *digit);
    fresh_ = false;
    return {true};
  }
  if (character == kEnter) {
    if (row_ < length) Advance(length);
    else SetCursor(1, column_);
    return {};
  }
  if (character == kBackspace) {
    if (stored == kAuxEmpty) return {};
    if (stored >= 10) {
      cell.Set(row_, stored / 10);
    } else {
      cell.Clear(row_);
      Advance(length);
    }
    return {true};
  }
  Advance(length);
  return {};
}

TEditOutcome TPatternEditor::EffectEntry(TPatternData& data, char32_t character) {
  const int length = ShownPatternRows(data.Pattern);
  const bool warp = KindOf(Field()) == TFieldKind::Warp;
  TColumnRef cell = ColumnOf(data, Field());
  if (const auto hex = HexValue(character)) {
    const int stored = cell.Get(row_);
    const int value = !fresh_ && stored < 16 ? stored * 16 + *hex : *hex;
    cell.Set(row_, warp ? (value != 0 ? kSvgWarpOn : kSvgWarpOff) : value);
    fresh_ = false;
    return {true};
  }
  if (character == kEnter) {
    if (row_ < length) Advance(length);
    else SetCursor(1, column_);
    return {};
  }
  if (character == kBackspace && !warp) {
    cell.Clear(row_);
    return {true};
  }
  return {};
}

TEditOutcome TPatternEditor::Delete(TPatternData& data, const TEditKey& key) {
  const TCellField field = Field();
  ColumnOf(data, field).Clear(row_);
  if (field == TCellField::Drum) {
    if (key.Shift || key.Ctrl) ColumnOf(data, field).DeleteRow(row_);
  } else if (key.Shift) {
    ColumnOf(data, field).DeleteRow(row_);
  } else if (key.Ctrl) {
    ForChannel(data, engine_, field, [this](TColumnRef column) { column.DeleteRow(row_); });
  }
  if (!key.Shift && !key.Ctrl) Advance(ShownPatternRows(data.Pattern));
  return {true};
}

TEditOutcome TPatternEditor::Insert(TPatternData& data, const TEditKey& key) {
  const TCellField field = Field();
  if (key.Shift || field == TCellField::Drum) {
    ColumnOf(data, field).InsertRow(row_);
  } else {
    ForChannel(data, engine_, field, [this](TColumnRef column) { column.InsertRow(row_); });
  }
  return {true};
}

TEditOutcome TPatternEditor::PianoClick(TPatternData& data, int value) {
  const int length = ShownPatternRows(data.Pattern);
  if (length < 1 || row_ < 1 || row_ > length) return {};
  TEditOutcome outcome;
  if (KindOf(Field()) == TFieldKind::Note) {
    const std::uint8_t note = RangedNote(value);
    if (note == kNoteEmpty) return {};
    ColumnOf(data, Field()).Set(row_, note);
    outcome = {true, TPreviewKind::PianoNote, row_};
  }
  Advance(length);
  return outcome;
}

TPreviewRow PreviewRowFor(const TPatternData& data, int row, int engine, TPreviewKind kind) {
  const TPattern& p = data.Pattern;
  const TSvgPatternFx& fx = data.Fx;
  TPreviewRow preview;
  preview.Engine = engine;
  preview.Tempo = p.Tempo;
  preview.Chan1 = p.Chan1[row];
  preview.Chan2 = p.Chan2[row];
  preview.Drum = p.Drum[row];
  const EngineDescriptor& descriptor = SongEngineAt(engine);
  if (descriptor.Panel == EnginePanel::Phaser1Instruments) {
    preview.Chan1Aux = kAuxEmpty;
    preview.Chan2Aux = static_cast<std::uint8_t>(InstrumentInEffect(p, row));
  } else if (descriptor.EffectColumns) {
    preview.Warp1 = fx.Warp1[row];
    preview.Warp2 = fx.Warp2[row];
    // A typed drum plays the row as it stands; otherwise the effects set earlier in the
    // pattern still apply (a typed note keeps the row's own glissando).
    const auto value = [&](const RowColumn<std::uint16_t>& column) {
      return static_cast<std::uint16_t>(kind == TPreviewKind::TypedDrum ? column[row]
                                                                        : InEffect(column, row, kSvgFxEmpty));
    };
    const bool ownGlis = kind == TPreviewKind::TypedNote || kind == TPreviewKind::TypedDrum;
    preview.Glis1 = ownGlis ? fx.Glis1[row] : value(fx.Glis1);
    preview.Glis2 = ownGlis ? fx.Glis2[row] : value(fx.Glis2);
    preview.Skew1 = value(fx.Skew1);
    preview.Skew2 = value(fx.Skew2);
    preview.SkewXor1 = value(fx.SkewXor1);
    preview.SkewXor2 = value(fx.SkewXor2);
    preview.Orn1 = value(fx.Orn1);
    preview.Orn2 = value(fx.Orn2);
  } else {
    preview.Chan1Aux = kDefaultPreviewAux;
    preview.Chan2Aux = kDefaultPreviewAux;
  }
  return preview;
}

}  // namespace trillix::ui
