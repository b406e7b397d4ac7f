#include "ui/mainwindow/PlayFollower.h"

#include "engines/EngineRegistry.h"
#include "song/STSong.h"
#include "editing/PatternRows.h"

namespace trillix::ui {

unsigned TPlayFollower::StartSong(int startPosition, int startRow, int startTicks) {
  patternMode_ = false;
  loop_ = false;
  songPosition_ = startRow > 0 ? startPosition : startPosition - 1;
  ticks_ = startTicks;
  playRow_ = startRow + 1;
  return ++generation_;
}

unsigned TPlayFollower::StartPattern(int startRow, int startTicks, bool loop) {
  patternMode_ = true;
  loop_ = loop;
  songPosition_ = startRow > 0 ? 1 : 0;
  ticks_ = startTicks;
  playRow_ = startRow + 1;
  return ++generation_;
}

TPositionStep TPlayFollower::PositionStarted(const TSTSong& song) {
  TPositionStep step;
  ticks_ = 0;
  playRow_ = 1;
  ++songPosition_;
  if (patternMode_) {
    step.StopPlayback = songPosition_ > 1 && !loop_;
  } else {
    if (songPosition_ >= song.LayoutLength) songPosition_ = song.PlayedLoopStart();
    step.LayoutPosition = songPosition_;
  }
  return step;
}

bool TPlayFollower::Tick(int engine, const TPattern& shown) {
  ++ticks_;
  const int rows = ShownPatternRows(shown);
  const bool advance = ticks_ % SongEngineAt(engine).TicksPerRow(shown.Tempo) == 0 && playRow_ < rows;
  if (advance) ++playRow_;
  return advance;
}

TGridCell TPlayFollower::RestoredCursor(TGridCell saved, int rows, int columns) {
  return {saved.Row >= 0 && saved.Row < rows ? saved.Row : 0,
          saved.Column >= 0 && saved.Column < columns ? saved.Column : 0};
}

}  // namespace trillix::ui
