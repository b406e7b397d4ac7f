#pragma once
// The editor's main window: the assembly of the song information panel with the layout
// grid, the pattern panel, the piano, the engine panels, the menus and the toolbar. The
// file commands live in TSongSession, the menus in MainMenus, the widgets in MainPanels,
// the editing in TPatternPanel and TLayoutPanel, the play display in TPlayDisplay; this
// class is the edit host they all use, and it starts and stops playback.

#include <QMainWindow>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "editing/EditHost.h"
#include "ui/dialogs/UserPrompts.h"
#include "ui/mainwindow/MainMenus.h"
#include "ui/mainwindow/MainPanels.h"
#include "ui/mainwindow/RowMarks.h"
#include "ui/mainwindow/SoundOutput.h"

namespace trillix {
class TRowPreview;
class TSongDelta;
class TSpecEmu;
class TSTSong;
}  // namespace trillix

namespace trillix::ui {

class TChannelMutes;
class TEnginePanels;
class TKeyLayoutWnd;
class TKeyListWindow;
class TLayoutPanel;
class TMRUList;
class TMidiKeyboard;
class TNoteKeyInput;
class TPatternEditor;
class TPatternGridModel;
class TPatternPanel;
class TPlayDisplay;
class TPlaybackControl;
class TRegSettings;
class TSongLayoutModel;
class TAutosave;
class TSongSession;
class TStatusPanel;
enum class TSongReplaced;

// The fields after Prompts have default initializers, so a setup can list only the first.
struct TMainWndSetup {
  // Where the sound goes: the program hands in the sound card, tests may record.
  TSoundOutput Sound;
  // Message boxes and file dialogs; the real ones when empty.
  std::unique_ptr<TUserPrompts> Prompts;
  // The command line after the program name; a first argument not starting with "-"
  // is a song to open.
  QStringList Arguments{};
  // Where recovery copies of unsaved songs go (empty: the user's data folder), and how
  // often they are written while the song has unsaved changes.
  QString RecoveryFolder{};
  std::chrono::milliseconds AutosaveInterval{std::chrono::minutes(1)};
};

class TSTMainWnd : public QMainWindow, public TEditHost {
  Q_OBJECT

 public:
  // `setup.Sound.Output` must be given.
  explicit TSTMainWnd(TMainWndSetup setup, QWidget* parent = nullptr);
  ~TSTMainWnd() override;

  // The first show sets the window up and asks its start-up questions once the window is
  // on screen, so that they never stand alone before it.
  void setVisible(bool visible) override;

  // The edit host: every edit of the song goes through CommitSongChange.
  const TSTSong& Song() const override;
  TSTSong& Song();
  void CommitSongChange(const QString& text, const std::function<void(TSTSong&)>& change,
                        int mergeKey = -1) override;
  bool Stopped() const override;

  TSongSession& Session() { return *session_; }
  // The menu and toolbar actions, for the commands that later dialogs connect.
  const TMainActions& Actions() const { return actions_; }
  TRegSettings& Settings() { return *settings_; }
  TUserPrompts& Prompts() { return *prompts_; }
  AudioOutput& Sound() { return *sound_.Output; }
  bool Modified() const;
  void SetModified(bool modified);

  // The engine selection used by the menu, the toolbar list and loading.
  void SelectEngine(int engine);
  int Engine() const { return engine_; }

  // Shows another pattern in the pattern panel.
  void SetPatternNumber(int pattern);
  int PatternNumber() const;
  // Refills the layout grid, the title and author, and the loop marker from the song.
  void RefreshLayout();
  // Rebuilds the grids after the options changed.
  void ApplyOptions();
  // After an import replaced the song: pattern 0, the song's engine, the views refreshed,
  // the auto-increment at its second entry.
  void ShowImportedSong();

  // The pattern editor's state (cursor, octave, auto-increment) and the note keys.
  const TPatternEditor& PatternEditor() const;
  TNoteKeyInput& NoteKeys();
  // The MIDI keyboard's notes (its keys go to the pattern cursor).
  TMidiKeyboard& MidiKeyboard() { return *midiKeyboard_; }

  // Playback: the whole song, the song from the selected layout position, the current
  // pattern; Stop ends any of them at once.
  void PlaySong();
  void PlayFromCurrent();
  void PlayPattern();
  // Shift+F4 and Shift+F6: the pattern from the cursor's row, the song from the selected
  // layout position at the cursor's row.
  void PlayPatternFromCursor();
  void PlaySongFromCursor();
  void Stop();
  TPlaybackControl& Playback() { return *playback_; }

  // The keyboard layout window (created with the main window, shown on request).
  TKeyLayoutWnd& KeyLayoutWindow() { return *keyLayout_; }
  void ShowKeyLayout();
  // Makes the grids' font larger (positive) or smaller; remembered in the settings.
  void ZoomGridsBy(int steps);
  int GridZoom() const { return gridZoom_; }

  // Writes the recovery copy of the song while it has unsaved changes, and deletes it when
  // it has none; a copy that cannot be written is a warning, given once. The autosave
  // timer calls this.
  void UpdateRecoveryCopy();
  // The program is being ended by a signal: playback stops, unsaved changes go to the
  // recovery copy (a failure to write it goes to standard error), and no further
  // questions are asked.
  void EndForSignal();
  // Says that the sound output could not be opened (`failure` says why) and that the
  // editor carries on without sound.
  void WarnNoSound(const QString& failure);

 signals:
  // The song changed by an edit, an Undo or a Redo; the panels already show it.
  void songChanged();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ConnectActions();
  void ConnectEditing();
  void ConnectTextBoxes();
  void ConnectRowMarks();
  TRowMarks ShownRowMarks() const;
  void ShowRowMarks(const TRowMarks& marks);
  void FirstShow();
  void OnSongReplaced(TSongReplaced reason);
  void ShowEngine(int engine);
  void RecordSongChange(const QString& text, const std::function<void(TSTSong&)>& change, int mergeKey);
  void ShowSongChange();
  void ShowSongText();
  void ShowUndoneStep(const TSongDelta& delta);
  void Undo();
  void Redo();
  void PlaySongFrom(int position, int row = 0);
  void PlayPatternFrom(int row);
  int CursorRow() const;
  void HandEditToPlayer();
  // Stops the music; false (after saying why) when what is to play has `problem`.
  bool PrepareToPlay(const std::optional<std::string>& problem);
  bool EngineCanPlay();
  void RebuildRecentFiles();
  void ZoomGrids(int steps);

  std::unique_ptr<TMRUList> recentFiles_;
  std::unique_ptr<TRegSettings> settings_;
  std::unique_ptr<TUserPrompts> prompts_;
  std::unique_ptr<TSongSession> session_;
  std::unique_ptr<TAutosave> autosave_;
  TSoundOutput sound_;
  std::unique_ptr<TSpecEmu> previewEmu_;  // its engine is the one playback uses
  // Declared after the song and the output it plays on: it is stopped before they go.
  std::unique_ptr<TPlaybackControl> playback_;
  std::unique_ptr<TRowPreview> preview_;
  TMainActions actions_;
  TMainPanels panels_;
  // Declared after the session: the grids' models go before the song they show.
  std::unique_ptr<TPatternGridModel> patternModel_;
  std::unique_ptr<TSongLayoutModel> layoutModel_;
  std::unique_ptr<TStatusPanel> status_;
  std::unique_ptr<TPatternPanel> pattern_;
  std::unique_ptr<TLayoutPanel> layout_;
  std::unique_ptr<TPlayDisplay> playDisplay_;
  std::unique_ptr<TEnginePanels> enginePanels_;
  std::unique_ptr<TChannelMutes> channelMutes_;
  std::unique_ptr<TMidiKeyboard> midiKeyboard_;
  TKeyLayoutWnd* keyLayout_ = nullptr;
  TKeyListWindow* keyList_ = nullptr;
  QStringList arguments_;

  int engine_ = 0;
  int gridZoom_ = 0;  // points added to the grids' font
  bool shown_ = false;
  bool sideDockPlaced_ = false;  // the side dock's place and width came from the settings
  bool ending_ = false;
  std::unique_ptr<TSTSong> beforeEdit_;  // scratch: the song as it was before an edit
};

}  // namespace trillix::ui
