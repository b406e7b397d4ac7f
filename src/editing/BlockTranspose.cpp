#include "editing/BlockTranspose.h"

#include <algorithm>
#include <vector>

#include "engines/EngineRegistry.h"
#include "song/SongTransforms.h"

namespace trillix::ui {

TBlockTransposed TransposeBlock(TPattern& pattern, int engine, const TCellBlock& block, int shift) {
  const TEngineLayout& layout = EngineLayout(engine);
  const std::string_view id = SongEngineAt(engine).Id;
  std::vector<std::uint8_t*> notes;
  const int lastRow = std::min(block.LastRow, std::clamp(pattern.Length, 1, kMaxPatternLength));
  const int lastColumn = std::min(block.LastColumn, static_cast<int>(layout.Columns.size()));
  for (int column = std::max(block.FirstColumn, 1); column <= lastColumn; ++column) {
    const TCellField field = layout.Columns[static_cast<std::size_t>(column - 1)].Field;
    if (field != TCellField::Chan1 && field != TCellField::Chan2) continue;
    auto& cells = field == TCellField::Chan1 ? pattern.Chan1 : pattern.Chan2;
    for (int row = std::max(block.FirstRow, 1); row <= lastRow; ++row) {
      const std::uint8_t value = cells[row];
      if (value != kNoteEmpty && value != kNoteRest) notes.push_back(&cells[row]);
    }
  }
  if (notes.empty()) return TBlockTransposed::NoNotes;
  const bool leaves = std::any_of(notes.begin(), notes.end(),
                                  [&](const std::uint8_t* note) { return TransposeNote(id, *note, shift) == kNoteRest; });
  if (leaves) return TBlockTransposed::LeavesRange;
  for (std::uint8_t* note : notes) *note = TransposeNote(id, *note, shift);
  return TBlockTransposed::Done;
}

}  // namespace trillix::ui
