#pragma once
// The editor options, kept in the user's settings (group "Options").

#include <QString>

#include "machine/MachineTiming.h"

namespace trillix::ui {

class TRegSettings {
 public:
  TRegSettings();  // reads the values; missing or unknown ones take their defaults

  bool ShowLayoutColNumbers() const { return showLayoutColNumbers_; }
  bool PatternRowHex() const { return patternRowHex_; }
  void SetShowLayoutColNumbers(bool value);
  void SetPatternRowHex(bool value);

  // Which table turns typed keys into notes: "auto" (from the keyboard layout), a table
  // name ("standard", "qwertz", "azerty"), or "scancode" (by physical key position).
  QString NoteKeyLayout() const { return noteKeyLayout_; }
  void SetNoteKeyLayout(const QString& value);
  // The machine the editor plays on: "48k" (with the real machine's contention) or "ideal".
  QString Timing() const { return timing_; }
  void SetTiming(const QString& value);
  MachineTiming PlaybackTiming() const;
  // What the editor plays through: "band-limited" (the high-quality export's sound, at the
  // sound card's rate) or "classic" (the 8-bit sampler). Taken when the editor starts.
  QString Sound() const { return sound_; }
  void SetSound(const QString& value);
  // "system", "light" or "dark".
  QString Theme() const { return theme_; }
  void SetTheme(const QString& value);

  // What a typed note previews: "row" (its whole row), "note" (the note alone) or "off".
  QString NotePreview() const { return notePreview_; }
  void SetNotePreview(const QString& value);
  // Whether the cursor rides with the play position while music plays.
  bool FollowPlay() const { return followPlay_ == QLatin1String("on"); }
  void SetFollowPlay(bool value);
  // The MIDI input port notes are entered from; empty for none.
  QString MidiInput() const { return midiInput_; }
  void SetMidiInput(const QString& value);
  // Writes the values when a setter changed one since the last save.
  void Save();

 private:
  bool showLayoutColNumbers_ = false;
  bool patternRowHex_ = false;
  QString noteKeyLayout_;
  QString timing_;
  QString theme_;
  QString notePreview_;
  QString followPlay_;
  QString midiInput_;
  QString sound_;
  bool dirty_ = false;
};

}  // namespace trillix::ui
