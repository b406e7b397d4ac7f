#pragma once
// The pattern panel at work: the pattern shown with its name, length and tempo, the grid's
// cursor, typing into it and the piano, and the block clipboard. Every change goes to the
// edit host as one step; the typed note sounds through the row preview.

#include <QObject>
#include <functional>
#include <optional>

#include "editing/PatternClipboard.h"
#include "editing/PatternEditor.h"
#include "song/ChannelMute.h"
#include "ui/mainwindow/NoteKeyInput.h"

class QKeyEvent;
class QModelIndex;

namespace trillix {
class TRowPreview;
}  // namespace trillix

namespace trillix::ui {

class TEditHost;
class TPatternGridModel;
class TStatusPanel;
struct TMainPanels;

// What a typed note (or a piano or MIDI key) lets you hear at once.
enum class TNotePreview { WholeRow, NoteAlone, Off };

class TPatternPanel : public QObject {
 public:
  TPatternPanel(TEditHost& host, const TMainPanels& panels, TPatternGridModel& model, TRowPreview& preview,
                TStatusPanel& status, QObject* parent);

  int Number() const;
  // Shows another pattern, as if chosen in the pattern number box.
  void SetNumber(int pattern);
  // Refills the panel from the song for pattern `pattern`.
  void Show(int pattern);
  void SetEngine(int engine);
  // The grid's columns for the engine, the grid's width and font.
  void FitColumns();

  // The grid's block clipboard; each does nothing unless the grid has the keyboard focus.
  void Cut();
  void Copy();
  void Paste();
  // Paste before any Copy pastes the pattern as the program found it.
  void CopyWholePattern(int pattern);
  // Transposes the notes of the selected block (or the cursor's cell) by `shift`
  // semitones, as one step; like Cut it needs the grid's focus and the music stopped.
  // False when a note would leave the engine's range, and then nothing changes.
  bool TransposeSelection(int shift);

  // Enters the note of a piano key (or a MIDI key) at the cursor, as a click on the piano
  // does. False, leaving the song as it is, when the engine cannot play that note.
  bool EnterPianoNote(int value);

  // Previews: what they play, and the channels kept silent (muted or soloed away). No
  // preview plays while the music does: the edit is heard when its row plays.
  void SetNotePreview(TNotePreview preview) { notePreview_ = preview; }
  void SetSilenced(const ChannelSet& silenced) { silenced_ = silenced; }

  void UpdatePianoMarkers();
  void ShowCursorInStatus();

  const TPatternEditor& Editor() const { return editor_; }
  TNoteKeyInput& NoteKeys() { return noteKeys_; }

 private:
  bool OnKey(QKeyEvent* event);
  void Apply(const QString& text, const std::function<TEditOutcome(TPatternData&)>& edit);
  void MoveCursor();
  void OnCursorMoved(const QModelIndex& index);
  void OnPianoClicked(int value);
  void StoreLength(int length);
  void StoreTempo(int tempo);
  std::optional<TCellBlock> SelectedBlock() const;
  void Preview(const TPatternData& data, const TEditOutcome& outcome);

  TEditHost& host_;
  const TMainPanels& panels_;
  TPatternGridModel& model_;
  TRowPreview& preview_;
  TStatusPanel& status_;
  int engine_ = 0;
  TPatternEditor editor_;
  TNoteKeyInput noteKeys_;
  TPatternClipboard clipboard_;
  TNotePreview notePreview_ = TNotePreview::WholeRow;
  ChannelSet silenced_;
};

}  // namespace trillix::ui
