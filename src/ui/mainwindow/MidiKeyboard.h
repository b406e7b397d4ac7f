#pragma once
// A MIDI keyboard entering notes: each key pressed enters its note at the pattern
// cursor in its own octave, as a piano click does (previewed, then Auto Inc), also while
// the music plays. A note the engine cannot play, a keyboard that goes away and a
// system without MIDI are told in the status bar; the editor works on without one.

#include <QObject>
#include <QString>
#include <QTimer>

#include "midi/MidiInput.h"

class QStatusBar;

namespace trillix::ui {

class TPatternPanel;

class TMidiKeyboard : public QObject {
 public:
  TMidiKeyboard(TPatternPanel& pattern, QStatusBar& status, QObject* parent);

  // Listens to the port named (none when empty), unless it already does.
  void Connect(const QString& port);
  // A key pressed on the keyboard, on this thread.
  void KeyPressed(int key);

 private:
  void CheckPort();
  void Tell(const QString& message);

  TPatternPanel& pattern_;
  QStatusBar& status_;
  midi::TMidiInput input_;
  QTimer watch_;
  bool toldNoSystem_ = false;
};

}  // namespace trillix::ui
