#pragma once
// Transposing the notes of a selected block from the keyboard, by the rules of the
// pattern and song transposition: empty cells and rests stay. A shift that would take
// a note out of the engine's range is refused as a whole, so no note becomes a rest
// without the user asking for it.

#include "editing/PatternClipboard.h"
#include "song/STSong.h"

namespace trillix::ui {

enum class TBlockTransposed { Done, NoNotes, LeavesRange };

// Shifts the notes in the block's note columns (rows past the pattern's length are left
// alone) by `shift` semitones. `engine` is the song engine's list position.
TBlockTransposed TransposeBlock(TPattern& pattern, int engine, const TCellBlock& block, int shift);

}  // namespace trillix::ui
