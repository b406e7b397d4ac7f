#pragma once
// What the pattern grid shows for each engine: its data columns (header, width at
// 96 dpi, which song field, whether the engine uses it), worked out from the engine's
// descriptor.

#include <span>

#include "song/ChannelMute.h"

namespace trillix::ui {

// The song field behind a pattern-grid column.
enum class TCellField {
  Chan1, Chan1Aux, Chan2, Chan2Aux, Drum,
  Glis1, Skew1, Xor1, Orn1, Warp1,
  Glis2, Skew2, Xor2, Orn2, Warp2,
};

struct TGridColumn {
  const char* Header;  // what the column holds ("Tone 1", "Sustain", "Drums", ...)
  int Width;
  TCellField Field;
  bool Shown = true;  // false: the engine does not use the column
};

struct TEngineLayout {
  std::span<const TGridColumn> Columns;  // data columns 1..n (column 0 is the row number)
  bool AuxIsPhaseReset;  // Chan1Aux reads "Reset" instead of its value
};

inline constexpr int kRowNumberColumnWidth = 24;

// The layout of the song engine at a list position (see SongEngineAt).
const TEngineLayout& EngineLayout(int engine);

// The channel whose sound a column's cells shape: a tone channel with its aux and effect
// columns, or the drums.
SongChannel ChannelOf(TCellField field);

}  // namespace trillix::ui
