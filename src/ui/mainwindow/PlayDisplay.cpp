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
      pattern_(pattern),
      layout_(layout) {
  connect(&playback_, &TPlaybackControl::positionStarted, this, &TPlayDisplay::FollowPosition);
  connect(&playback_, &TPlaybackControl::playRowChanged, this, &TPlayDisplay::MovePlayRow);
  connect(&playback_, &TPlaybackControl::finished, this, &TPlayDisplay::RestoreEditingCursor);
  // Following, the cursor may only sit in the play row and the playing position.
  panels_.PatternGrid->SetCellFilter([this](const QModelIndex& index) {
    return !Following() || index.row() + 1 == playback_.PlayRow();
  });
  panels_.LayoutGrid->SetCellFilter([this](const QModelIndex& index) {
    return !Following() || index.column() == playback_.SongPosition();
  });
}

bool TPlayDisplay::Following() const { return follow_ && !host_.Stopped(); }

void TPlayDisplay::SetFollow(bool follow) {
  if (follow == follow_) return;
  if (host_.Stopped()) {
    follow_ = follow;
    return;
  }
  if (follow) SaveEditingCursor();
  else savedCursor_.reset();  // the cursor stays where the music had it
  follow_ = follow;
  ShowFollowing(follow);
  if (follow && !playback_.PlayingPattern()) layout_.FollowPosition(playback_.SongPosition());
  MovePlayRow(playback_.PlayRow());
}

void TPlayDisplay::SaveEditingCursor() {
  if (follow_ && !savedCursor_) {
    savedCursor_ = TGridCell{panels_.PatternGrid->currentIndex().row(), panels_.PatternGrid->currentIndex().column()};
  }
}

// Following, the pattern grid selects whole rows in the play row's colour.
void TPlayDisplay::ShowFollowing(bool following) {
  if (following) {
    if (!editingPalette_) editingPalette_ = panels_.PatternGrid->palette();
    QPalette playing = *editingPalette_;
    playing.setColor(QPalette::Highlight, kPlayRowColour);
    panels_.PatternGrid->setPalette(playing);
    panels_.PatternGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    model_.SetPlayRow(0);
    return;
  }
  if (editingPalette_) panels_.PatternGrid->setPalette(*editingPalette_);
  editingPalette_.reset();
  panels_.PatternGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
}

void TPlayDisplay::Enter(int row) {
  ShowFollowing(follow_);
  MovePlayRow(row);
  panels_.PatternGrid->setFocus();
  panels_.Scope->Start();
}

void TPlayDisplay::FollowPosition(int position) {
  if (Following()) layout_.FollowPosition(position);
}

void TPlayDisplay::MovePlayRow(int row) {
  if (host_.Stopped()) return;
  const int position = playback_.PlayingPattern() ? -1 : playback_.SongPosition();
  const int pattern = position >= 0 && position < kLayoutSlots
                          ? host_.Song().Layout[static_cast<std::size_t>(position)]
                          : pattern_.Number();
  if (Following()) {
    const int column = std::max(panels_.PatternGrid->currentIndex().column(), 0);
    panels_.PatternGrid->setCurrentIndex(model_.index(row - 1, column));
    pattern_.UpdatePianoMarkers();
  } else {
    model_.SetPlayRow(pattern == pattern_.Number() ? row : 0);
  }
  status_.SetPlaying(position, pattern, model_.headerData(row - 1, Qt::Vertical, Qt::DisplayRole).toString());
}

void TPlayDisplay::RestoreEditingCursor() {
  ShowFollowing(false);
  model_.SetPlayRow(0);
  panels_.Scope->Stop();
  status_.SetStopped();
  if (!savedCursor_) return;
  const TGridCell cell = TPlayFollower::RestoredCursor(*savedCursor_, model_.rowCount(), model_.columnCount());
  savedCursor_.reset();
  panels_.PatternGrid->setCurrentIndex(model_.index(cell.Row, cell.Column));
  pattern_.UpdatePianoMarkers();
}

}  // namespace trillix::ui
