#include "ui/widgets/PatternGridModel.h"

#include <QBrush>
#include <QColor>

#include <algorithm>

#include "engines/EngineRegistry.h"
#include "song/STSong.h"
#include "ui/app/Palette.h"
#include "editing/PatternRows.h"

namespace trillix::ui {
namespace {

QString AuxText(std::uint8_t value, bool phaseReset) {
  if (value == kAuxEmpty) return QStringLiteral("-");
  return phaseReset ? QStringLiteral("Reset") : QString::number(value);
}

QString EffectText(std::uint16_t value) {
  if (value > 255) return QStringLiteral("--");
  return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

QString WarpText(std::uint8_t value) {
  return value != kSvgWarpOff ? QStringLiteral("On") : QStringLiteral("--");
}

}  // namespace

TPatternGridModel::TPatternGridModel(const TSTSong& song, QObject* parent)
    : QAbstractTableModel(parent), song_(song) {
  Refill();
}

void TPatternGridModel::SetPattern(int pattern) {
  pattern_ = std::clamp(pattern, 0, kMaxPatternNumber);
  Refill();
}

void TPatternGridModel::SetEngine(int engine) {
  engine_ = engine;
  Refill();
}

void TPatternGridModel::SetRowMarks(int rowsPerBeat, int rowsPerBar) {
  rowsPerBeat_ = std::max(rowsPerBeat, 1);
  rowsPerBar_ = std::max(rowsPerBar, 1);
  Refill();
}

void TPatternGridModel::SetCursorRow(int row) {
  if (row == cursorRow_) return;
  const int before = cursorRow_;
  cursorRow_ = row;
  for (int changed : {before, row}) {
    if (changed >= 0 && changed < rows_ && columns_ > 0) {
      emit dataChanged(index(changed, 0), index(changed, columns_ - 1), {Qt::BackgroundRole});
    }
  }
}

void TPatternGridModel::SetRowNumbersHex(bool hex) {
  rowNumbersHex_ = hex;
  Refill();
}

void TPatternGridModel::Refill() {
  ResizeTo(ShownPatternRows(song_.Patterns[static_cast<std::size_t>(pattern_)]),
           static_cast<int>(Layout().Columns.size()));
  if (rows_ > 0 && columns_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
  if (columns_ > 0) emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
  if (rows_ > 0) emit headerDataChanged(Qt::Vertical, 0, rows_ - 1);
}

void TPatternGridModel::ResizeTo(int rows, int columns) {
  if (rows > rows_) {
    beginInsertRows({}, rows_, rows - 1);
    rows_ = rows;
    endInsertRows();
  } else if (rows < rows_) {
    beginRemoveRows({}, rows, rows_ - 1);
    rows_ = rows;
    endRemoveRows();
  }
  if (columns > columns_) {
    beginInsertColumns({}, columns_, columns - 1);
    columns_ = columns;
    endInsertColumns();
  } else if (columns < columns_) {
    beginRemoveColumns({}, columns, columns_ - 1);
    columns_ = columns;
    endRemoveColumns();
  }
}

int TPatternGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int TPatternGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : columns_;
}

QString TPatternGridModel::CellText(int row, const TGridColumn& column) const {
  const TPattern& p = song_.Patterns[static_cast<std::size_t>(pattern_)];
  const TSvgPatternFx& fx = song_.SvgFx[static_cast<std::size_t>(pattern_)];
  switch (column.Field) {
    case TCellField::Chan1: return QString::fromStdString(NoteName(p.Chan1[row]));
    case TCellField::Chan2: return QString::fromStdString(NoteName(p.Chan2[row]));
    case TCellField::Chan1Aux: return AuxText(p.Chan1Aux[row], Layout().AuxIsPhaseReset);
    case TCellField::Chan2Aux: return AuxText(p.Chan2Aux[row], false);
    case TCellField::Drum: return QString::fromStdString(DrumName(p.Drum[row]));
    case TCellField::Glis1: return EffectText(fx.Glis1[row]);
    case TCellField::Glis2: return EffectText(fx.Glis2[row]);
    case TCellField::Skew1: return EffectText(fx.Skew1[row]);
    case TCellField::Skew2: return EffectText(fx.Skew2[row]);
    case TCellField::Xor1: return EffectText(fx.SkewXor1[row]);
    case TCellField::Xor2: return EffectText(fx.SkewXor2[row]);
    case TCellField::Orn1: return EffectText(fx.Orn1[row]);
    case TCellField::Orn2: return EffectText(fx.Orn2[row]);
    case TCellField::Warp1: return WarpText(fx.Warp1[row]);
    case TCellField::Warp2: return WarpText(fx.Warp2[row]);
  }
  return {};
}

void TPatternGridModel::SetPlayRow(int row) {
  if (row == playRow_) return;
  const int before = playRow_;
  playRow_ = row;
  for (const int changed : {before, row}) {
    if (changed >= 1 && changed <= rows_ && columns_ > 0) {
      emit dataChanged(index(changed - 1, 0), index(changed - 1, columns_ - 1), {Qt::BackgroundRole});
    }
  }
}

QColor TPatternGridModel::RowShade(int gridRow) const {
  if (gridRow + 1 == playRow_) return kPlayRowColour;
  if (gridRow == cursorRow_) return kCursorRowColour;
  if (gridRow % rowsPerBar_ == 0) return kBarRowColour;
  if (gridRow % rowsPerBeat_ == 0) return kBeatRowColour;
  return kGridBackgroundColour;
}

QVariant TPatternGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.column() >= columnCount()) return {};
  const int row = index.row() + 1;
  switch (role) {
    case Qt::DisplayRole:
      return CellText(row, Layout().Columns[static_cast<std::size_t>(index.column())]);
    case Qt::BackgroundRole:
      return QBrush(RowShade(index.row()));
    case Qt::ForegroundRole:
      return QBrush(kGridTextColour);
    default:
      return {};
  }
}

// What the drum column takes, for its caption's tooltip.
QString DrumColumnHint(int engine) {
  const DrumInput& drums = SongEngineAt(engine).Drums;
  const QString range = drums.TwoDigits
                            ? QStringLiteral("1 to %1 (a second digit makes 10 to %1)").arg(drums.Highest)
                            : QStringLiteral("1 to %1").arg(std::min(drums.Highest, 9));
  return QStringLiteral("Drum: type %1; 0 or Delete clears it").arg(range);
}

QVariant TPatternGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role == Qt::ToolTipRole && orientation == Qt::Horizontal && section >= 0 && section < columnCount() &&
      Layout().Columns[static_cast<std::size_t>(section)].Field == TCellField::Drum &&
      Layout().Columns[static_cast<std::size_t>(section)].Shown) {
    return DrumColumnHint(engine_);
  }
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) {
    if (section < 0 || section >= columnCount()) return {};
    return QString::fromLatin1(Layout().Columns[static_cast<std::size_t>(section)].Header);
  }
  // Grid row r shows r - 1.
  if (rowNumbersHex_) return QStringLiteral("%1").arg(section, 2, 16, QLatin1Char('0')).toUpper();
  return QString::number(section);
}

}  // namespace trillix::ui
