#pragma once
// Follows playback on screen: turns the player's position-started and tick notifications
// into the layout position and pattern row to show. No widgets: the window asks it what
// to display and does the moving.

namespace trillix {
class TSTSong;
struct TPattern;
}  // namespace trillix

namespace trillix::ui {

// What the window does on a position-started notification.
struct TPositionStep {
  bool StopPlayback = false;  // pattern mode: the pattern has been played once
  int LayoutPosition = -1;    // song mode: the layout position now playing
};

// A pattern-grid cell, rows and columns counted from 0 (row 0 = pattern row 1).
struct TGridCell {
  int Row = 0;
  int Column = 0;
  friend bool operator==(const TGridCell&, const TGridCell&) = default;
};

class TPlayFollower {
 public:
  // Each start begins a new playback and returns its generation; notifications that
  // carry an older generation belong to a finished playback and are ignored. A start
  // inside a pattern gives its row (from 0) and the player's timing steps up to it: the
  // position start that came before is not reported.
  unsigned StartSong(int startPosition, int startRow = 0, int startTicks = 0);
  // `loop`: the pattern repeats until stopped instead of ending when it starts over.
  unsigned StartPattern(int startRow = 0, int startTicks = 0, bool loop = false);
  void SetLoop(bool loop) { loop_ = loop; }
  bool IsCurrent(unsigned generation) const { return generation == generation_; }

  TPositionStep PositionStarted(const TSTSong& song);
  // One timing step of engine `engine` while `shown` is in the pattern grid. True when
  // the play row moved on.
  bool Tick(int engine, const TPattern& shown);

  int PlayRow() const { return playRow_; }  // 1-based pattern row
  int SongPosition() const { return songPosition_; }
  bool PatternMode() const { return patternMode_; }

  // The editing cursor to restore after playback: the saved cell where the grid still
  // has it, otherwise the first row or first column.
  static TGridCell RestoredCursor(TGridCell saved, int rows, int columns);

 private:
  unsigned generation_ = 0;
  bool patternMode_ = false;
  bool loop_ = false;
  int songPosition_ = 0;
  int ticks_ = 0;
  int playRow_ = 1;
};

}  // namespace trillix::ui
