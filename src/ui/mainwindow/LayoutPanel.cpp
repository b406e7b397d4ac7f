#include "ui/mainwindow/LayoutPanel.h"

#include <QKeyEvent>

#include "editing/EditHost.h"
#include "song/STSong.h"
#include "ui/app/RegSettings.h"
#include "ui/mainwindow/MainPanels.h"
#include "ui/mainwindow/PatternPanel.h"
#include "ui/widgets/GridView.h"
#include "ui/widgets/LoopStartStrip.h"
#include "ui/widgets/SongLayoutModel.h"

namespace trillix::ui {

TLayoutPanel::TLayoutPanel(TEditHost& host, const TMainPanels& panels, TSongLayoutModel& model,
                           TPatternPanel& pattern, const TRegSettings& settings, QObject* parent)
    : QObject(parent),
      host_(host),
      panels_(panels),
      model_(model),
      pattern_(pattern),
      settings_(settings) {
  panels_.LayoutGrid->SetKeyHandler([this](QKeyEvent* event) { return OnKey(event); });
  connect(panels_.LoopStart, &TLoopStartStrip::markerDragged, this, &TLayoutPanel::OnLoopMarkerDragged);
  connect(panels_.LoopStart, &TLoopStartStrip::markerReleased, this, &TLayoutPanel::OnLoopMarkerReleased);
  connect(panels_.LayoutGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &TLayoutPanel::OnCellSelected);
  // A click on the cell already selected shows its pattern again (another may be shown).
  connect(panels_.LayoutGrid, &QAbstractItemView::clicked, this, &TLayoutPanel::OnCellSelected);
}

bool TLayoutPanel::OnKey(QKeyEvent* event) {
  const bool remove = event->key() == Qt::Key_Delete;
  const bool insert = event->key() == Qt::Key_Insert;
  char32_t character = 0;
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    character = U'\r';
  } else if (event->key() == Qt::Key_Backspace) {
    character = U'\b';
  } else if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && event->text().size() == 1 &&
             event->text()[0] >= QLatin1Char(' ')) {
    character = event->text()[0].unicode();
  }
  if (!remove && !insert && character == 0) return false;
  if (character == U'\r') {
    editor_.Enter(host_.Song());
    panels_.LayoutGrid->setCurrentIndex(model_.index(0, editor_.Position()));
    return true;
  }
  const QString step = remove ? QStringLiteral("Delete a layout position")
                       : insert ? QStringLiteral("Insert a layout position")
                                : QStringLiteral("Layout entry");
  host_.CommitSongChange(step, [&](TSTSong& song) {
    if (remove) editor_.Delete(song);
    else if (insert) editor_.Insert(song);
    else editor_.Character(song, character);
  });
  Refresh();
  return true;
}

// The marker follows the mouse over used positions; releasing it is one step.
void TLayoutPanel::OnLoopMarkerDragged(int column) {
  if (column < 0 || column >= host_.Song().LayoutLength) return;
  draggedLoopStart_ = column;
  panels_.LoopStart->SetLoopStart(column);
}

void TLayoutPanel::OnLoopMarkerReleased() {
  if (!draggedLoopStart_) return;
  const int column = *draggedLoopStart_;
  draggedLoopStart_.reset();
  host_.CommitSongChange(QStringLiteral("Move the loop start"),
                         [column](TSTSong& song) { TLayoutEditor::SetLoopStart(song, column); });
}

void TLayoutPanel::Refresh() {
  FitGrid();
  model_.Refill();
  panels_.LoopStart->SetLoopStart(host_.Song().LoopStart);
  const QModelIndex selected = panels_.LayoutGrid->currentIndex();
  if (selected.isValid()) {
    const std::uint8_t entry = host_.Song().Layout[static_cast<std::size_t>(selected.column())];
    if (entry != kLayoutEmpty) pattern_.SetNumber(entry);
  }
}

void TLayoutPanel::FitGrid() { FitLayoutGrid(*panels_.LayoutGrid, settings_.ShowLayoutColNumbers()); }

void TLayoutPanel::OnCellSelected(const QModelIndex& index) {
  if (!index.isValid()) return;
  editor_.Select(index.column());
  const std::uint8_t entry = host_.Song().Layout[static_cast<std::size_t>(index.column())];
  if (entry != kLayoutEmpty) pattern_.SetNumber(entry);
}

void TLayoutPanel::FollowPosition(int position) {
  if (position < 0 || position >= kLayoutSlots) return;
  if (position < model_.columnCount()) {
    const QModelIndex cell = model_.index(0, position);
    if (panels_.LayoutGrid->currentIndex() == cell) {
      OnCellSelected(cell);  // the pattern panel may show another pattern meanwhile
    } else {
      panels_.LayoutGrid->setCurrentIndex(cell);
    }
  } else if (host_.Song().Layout[static_cast<std::size_t>(position)] != kLayoutEmpty) {
    pattern_.SetNumber(host_.Song().Layout[static_cast<std::size_t>(position)]);
  }
}

int TLayoutPanel::SelectedPosition() const {
  const QModelIndex selected = panels_.LayoutGrid->currentIndex();
  return selected.isValid() ? selected.column() : 0;
}

}  // namespace trillix::ui
