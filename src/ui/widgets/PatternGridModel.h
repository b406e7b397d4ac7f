#pragma once
// The pattern grid's contents: one row per pattern row, one column per data column of
// the selected engine's layout; the vertical header holds the row numbers.

#include <QAbstractTableModel>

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
  void SetAutoIncrement(int step);
  void SetRowNumbersHex(bool hex);
  // The row (1-based) painted as the one being played, or 0 for none: how the grid shows
  // the music while the cursor is left to the musician.
  void SetPlayRow(int row);
  int PlayRow() const { return playRow_; }
  // The channel headers' marks: " M" after a muted channel's captions, " S" after a
  // soloed one's; the captions' tooltip says what a click does.
  void SetChannelMarks(const ChannelSet& muted, const ChannelSet& soloed);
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
  bool Highlighted(int row) const;
  void ResizeTo(int rows, int columns);

  const TSTSong& song_;
  int pattern_ = 0;
  int engine_ = 0;
  int autoIncrement_ = 1;
  bool rowNumbersHex_ = false;
  int playRow_ = 0;
  ChannelSet muted_;
  ChannelSet soloed_;
  int rows_ = 0;
  int columns_ = 0;
};

}  // namespace trillix::ui
