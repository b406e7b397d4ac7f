#pragma once
// The song being edited as a file: the document, its file name and modified flag, the
// window title, and the commands New, Open, Open recent, Save and Save As with the
// save-changes prompt. Loading goes through a scratch document, so a file that cannot
// be read never replaces the song being edited.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUndoStack>
#include <memory>

#include "song/STSong.h"

namespace trillix::ui {

class TMRUList;
class TUserPrompts;

// Why the document now holds a different song; the window refreshes accordingly.
enum class TSongReplaced { New, Opened, OpenedRecent, CommandLine, Restored };

inline const QString kSongFileFilter =
    QStringLiteral("Trillix Song File (*.kxsong)|*.kxsong|All Files|*");

// The file name without its folder and without a final ".kxsong" in any letter case.
QString SongDisplayName(const QString& path);
// "Untitled[*] - Trillix" without a file name, else "<display name>[*] - Trillix"; the
// window shows "[*]" as a mark while the song has unsaved changes.
QString SongWindowTitle(const QString& path);
// The file name the Save dialog proposes for a song never saved: its title made safe
// for a file name ("Untitled" without one), with the song suffix, in `folder`.
QString ProposedSongPath(const QString& title, const QString& folder);
// Where a file made from the song (a tape, a WAV file) is proposed: beside the song file,
// with its name and `extension`; empty for a song that has no file.
QString PathBesideSong(const QString& songPath, const QString& extension);

class TSongSession : public QObject {
  Q_OBJECT

 public:
  TSongSession(TUserPrompts& prompts, TMRUList& recentFiles, QObject* parent = nullptr);
  ~TSongSession() override;

  TSTSong& Song() { return *song_; }
  const TSTSong& Song() const { return *song_; }
  const QString& FileName() const { return fileName_; }
  // The song is modified when its edit history is away from the state last saved,
  // opened or created.
  bool Modified() const { return !history_.isClean(); }
  // true: modified whatever the history does until the next save; false: the current
  // state counts as saved.
  void SetModified(bool modified);
  // Every edit of the song is one step here.
  QUndoStack& History() { return history_; }
  QString WindowTitle() const { return SongWindowTitle(fileName_); }

  // The save-changes prompt: true when the asking command may go on.
  bool ConfirmDiscard();
  void New();
  void Open();
  void OpenRecent(const QString& path);
  // The song named on the command line; it joins the recent files like any opened song.
  void OpenCommandLine(const QString& path);
  // Both return true when the song was written. Save asks before it overwrites a song
  // file that changed on disk since it was opened or saved here (another editor saved
  // it, say).
  bool Save();
  bool SaveAs();
  // A recovery copy of unsaved changes to `originalPath` (empty: an untitled song) becomes
  // the song being edited, modified and saved to originalPath by Save. False, with a
  // warning and the song unchanged, when the copy cannot be read.
  bool RestoreRecovered(const QString& copy, const QString& originalPath);
  // The song no longer belongs to its file (an imported song): the title says Untitled.
  void DetachFromFile();

 signals:
  // Emitted before a command changes the song or the file: playback must stop.
  void aboutToChange();
  // The document holds another song (the modified flag is cleared after the handlers).
  void songReplaced(trillix::ui::TSongReplaced reason);
  void titleChanged(const QString& title);
  void recentFilesChanged();
  // The song was written to its file.
  void saved();
  void modifiedChanged(bool modified);

 private:
  bool LoadReplacing(const QString& path, TSongReplaced reason);
  void Remember(const QString& path);
  bool WriteTo(const QString& path);
  bool ChangedOnDiskOverwriteConfirmed();

  // What a song file looked like: a file written by anyone moves its time or its size.
  struct FileStamp {
    QDateTime Modified;  // invalid: no file
    qint64 Size = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
  };
  static FileStamp StampOf(const QString& path);

  TUserPrompts& prompts_;
  TMRUList& recentFiles_;
  std::unique_ptr<TSTSong> song_;
  QString fileName_;
  FileStamp fileStamp_;  // fileName_ as last opened or saved here
  QUndoStack history_;
};

}  // namespace trillix::ui
