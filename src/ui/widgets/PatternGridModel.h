#pragma once
// The pattern grid's contents: one row per pattern row, one column per data column of
// the selected engine's layout; the vertical header holds the row numbers. Rows are
// shaded in three levels: every beat, more strongly every bar, and most strongly the
// cursor's row.

#include <QAbstractTableModel>
#include <QColor>

#include "editing/EngineLayouts.h"

namespace trillix {
class TSTSong;
}

namespace trillix::ui {

class TPatternGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit TPatternGridModel(const TSTSong& song, QObject* parent = nullptr);

  // Each setter refills the grid.
  void SetPattern(int pattern);
  void SetEngine(int engine);
  void SetRowNumbersHex(bool hex);
  // Rows per beat and per bar (each at least 1); row 0 starts a bar.
  void SetRowMarks(int rowsPerBeat, int rowsPerBar);
  // The cursor's grid row (0-based), or -1; only the two rows concerned are redrawn.
  void SetCursorRow(int row);
  // The row (1-based) painted as the one being played, or 0 for none: how the grid shows
  // the music while the cursor is left to the musician.
  void SetPlayRow(int row);
  int PlayRow() const { return playRow_; }
  // The song's cells changed (edits, load, undo): refill. Rows and columns are added or
  // removed rather than reset, so the grid keeps its cursor where it still exists.
  void Refill();

  int Pattern() const { return pattern_; }
  const TEngineLayout& Layout() const { return EngineLayout(engine_); }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Cell text of pattern row `row` (1-based) in a data column.
  QString CellText(int row, const TGridColumn& column) const;

 private:
  QColor RowShade(int gridRow) const;
  void ResizeTo(int rows, int columns);

  const TSTSong& song_;
  int pattern_ = 0;
  int engine_ = 0;
  int rowsPerBeat_ = 4;
  int rowsPerBar_ = 16;
  int cursorRow_ = -1;
  bool rowNumbersHex_ = false;
  int playRow_ = 0;
  int rows_ = 0;
  int columns_ = 0;
};

}  // namespace trillix::ui
