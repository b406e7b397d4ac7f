#pragma once
// The window's status bar: the engine, the cursor's row and column, the octave, and while
// something plays the layout position, pattern and row playing with the time played.

#include <QString>
#include <QTimer>
#include <functional>

class QLabel;
class QStatusBar;

namespace trillix::ui {

class TStatusPanel {
 public:
  // `elapsedSeconds` tells how long the current playback has been heard.
  TStatusPanel(QStatusBar& bar, std::function<double()> elapsedSeconds);

  void SetEngine(const QString& name);
  // `row` as the grid shows it (decimal or hex), `column` the column's caption.
  void SetCursor(const QString& row, const QString& column);
  void SetOctave(int octave);
  // A layout position below 0 means a single pattern is playing; `row` as the grid
  // numbers it.
  void SetPlaying(int layoutPosition, int pattern, const QString& row);
  // Updates the time played; called regularly while playing.
  void UpdateElapsed();
  void SetStopped();

 private:
  void ShowPlay();

  std::function<double()> elapsedSeconds_;
  QTimer clock_;  // refreshes the time played while playing
  QLabel* engine_;
  QLabel* cursor_;
  QLabel* octave_;
  QLabel* play_;
  QString playing_;  // the position part of the play label while playing
};

// "m:ss.t" for a time in seconds.
QString FormatElapsed(double seconds);

}  // namespace trillix::ui
