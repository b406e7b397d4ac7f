#pragma once
// The panels while music plays. Following the music, the pattern grid shows the play row
// in its own colour, the layout follows the playing position, the cursor rides with the
// music (edits land in the play row) and the editing cursor comes back when the music
// stops. Not following, the cursor stays with the musician and the grid paints the play
// row of the pattern shown, so that one can write elsewhere while the music plays.

#include <QObject>
#include <QPalette>
#include <optional>

#include "ui/mainwindow/PlayFollower.h"

namespace trillix::ui {

class TEditHost;
class TLayoutPanel;
class TPatternGridModel;
class TPatternPanel;
class TPlaybackControl;
class TStatusPanel;
struct TMainPanels;

class TPlayDisplay : public QObject {
 public:
  TPlayDisplay(TEditHost& host, const TMainPanels& panels, TPatternGridModel& model, TPlaybackControl& playback,
               TStatusPanel& status, TPatternPanel& pattern, TLayoutPanel& layout, QObject* parent);

  // Whether the cursor rides with the music; may change while it plays.
  void SetFollow(bool follow);
  bool Follow() const { return follow_; }
  // Before playback starts: the editing cursor to come back to (kept over a restart).
  void SaveEditingCursor();
  // Playback started at `row` (1-based) of the pattern shown.
  void Enter(int row = 1);

 private:
  bool Following() const;
  void ShowFollowing(bool following);
  void FollowPosition(int position);
  void MovePlayRow(int row);
  void RestoreEditingCursor();

  TEditHost& host_;
  const TMainPanels& panels_;
  TPatternGridModel& model_;
  TPlaybackControl& playback_;
  TStatusPanel& status_;
  TPatternPanel& pattern_;
  TLayoutPanel& layout_;
  bool follow_ = true;
  std::optional<TGridCell> savedCursor_;  // the editing cursor while the cursor follows
  std::optional<QPalette> editingPalette_;  // the pattern grid's colours while it follows
};

}  // namespace trillix::ui
