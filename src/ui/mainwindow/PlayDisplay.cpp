#include "ui/mainwindow/PlayDisplay.h"

#include <algorithm>

#include "editing/EditHost.h"
#include "song/STSong.h"
#include "ui/app/Palette.h"
#include "ui/mainwindow/LayoutPanel.h"
#include "ui/mainwindow/MainPanels.h"
#include "ui/mainwindow/PatternPanel.h"
#include "ui/mainwindow/PlaybackControl.h"
#include "ui/mainwindow/StatusPanel.h"
#include "ui/widgets/GridView.h"
#include "ui/widgets/Oscilloscope.h"
#include "ui/widgets/PatternGridModel.h"

namespace trillix::ui {

TPlayDisplay::TPlayDisplay(TEditHost& host, const TMainPanels& panels, TPatternGridModel& model,
                           TPlaybackControl& playback, TStatusPanel& status, TPatternPanel& pattern,
                           TLayoutPanel& layout, QObject* parent)
    : QObject(parent),
      host_(host),
      panels_(panels),
      model_(model),
      playback_(playback),
      status_(status),
      pattern_(pattern) {
  connect(&playback_, &TPlaybackControl::positionStarted, &layout, &TLayoutPanel::FollowPosition);
  connect(&playback_, &TPlaybackControl::playRowChanged, this, &TPlayDisplay::MovePlayRow);
  connect(&playback_, &TPlaybackControl::finished, this, &TPlayDisplay::RestoreEditingCursor);
  // While playing, the cursor may only sit in the play row and the playing position.
  panels_.PatternGrid->SetCellFilter([this](const QModelIndex& index) {
    return host_.Stopped() || index.row() + 1 == playback_.PlayRow();
  });
  panels_.LayoutGrid->SetCellFilter([this](const QModelIndex& index) {
    return host_.Stopped() || index.column() == playback_.SongPosition();
  });
}

void TPlayDisplay::SaveEditingCursor() {
  if (!savedCursor_) {
    savedCursor_ = TGridCell{panels_.PatternGrid->currentIndex().row(), panels_.PatternGrid->currentIndex().column()};
  }
}

// While playing, the pattern grid selects whole rows, which shows the play row.
void TPlayDisplay::Enter() {
  if (!editingPalette_) editingPalette_ = panels_.PatternGrid->palette();
  QPalette playing = *editingPalette_;
  playing.setColor(QPalette::Highlight, kPlayRowColour);
  panels_.PatternGrid->setPalette(playing);
  panels_.PatternGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  MovePlayRow(1);
  panels_.PatternGrid->setFocus();
  panels_.Scope->Start();
}

void TPlayDisplay::MovePlayRow(int row) {
  const int column = std::max(panels_.PatternGrid->currentIndex().column(), 0);
  panels_.PatternGrid->setCurrentIndex(model_.index(row - 1, column));
  pattern_.UpdatePianoMarkers();
  if (host_.Stopped()) return;
  const int position = playback_.PlayingPattern() ? -1 : playback_.SongPosition();
  const int pattern = position >= 0 && position < kLayoutSlots
                          ? host_.Song().Layout[static_cast<std::size_t>(position)]
                          : pattern_.Number();
  status_.SetPlaying(position, pattern, model_.headerData(row - 1, Qt::Vertical, Qt::DisplayRole).toString());
}

void TPlayDisplay::RestoreEditingCursor() {
  if (editingPalette_) panels_.PatternGrid->setPalette(*editingPalette_);
  editingPalette_.reset();
  panels_.Scope->Stop();
  status_.SetStopped();
  panels_.PatternGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
  const TGridCell cell = TPlayFollower::RestoredCursor(savedCursor_.value_or(TGridCell{}), model_.rowCount(),
                                                       model_.columnCount());
  savedCursor_.reset();
  panels_.PatternGrid->setCurrentIndex(model_.index(cell.Row, cell.Column));
  pattern_.UpdatePianoMarkers();
}

}  // namespace trillix::ui
