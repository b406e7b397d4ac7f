#pragma once
// Recovery copies of unsaved songs, so that a crash, a killed process or a power cut costs
// at most the last minute of work. Each running editor keeps one copy in the recovery
// folder (a song file and a small note naming the song file it belongs to and the
// process that wrote it), replaced atomically on every write and deleted once the song
// is saved or its changes are deliberately discarded. While it has a copy the editor
// holds a lock file beside it, which the system releases when the process ends however
// it ends; copies whose lock nobody holds (or that have none) were left behind and are
// offered for restoring at the next start.

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

class QLockFile;

namespace trillix {
class TSTSong;
}

namespace trillix::ui {

struct TRecoveryEntry {
  QString SongFile;      // the recovery copy, a song file
  QString OriginalPath;  // the song file it belongs to; empty for an untitled song
  QDateTime SavedAt;     // when the copy was written
  // When the song file was last written, if that was after the copy (another editor
  // saved it, say): restoring the copy would set aside what was saved later. Invalid
  // when the copy is the newer.
  QDateTime SongSavedLater;
};

class TSongRecovery {
 public:
  // folder: where the copies live; empty for DefaultFolder().
  explicit TSongRecovery(QString folder = {});
  // Releases the lock; a copy still there is left for the next start.
  ~TSongRecovery();

  // "recovery" in the user's data folder for this program.
  static QString DefaultFolder();
  const QString& Folder() const { return folder_; }

  // Writes the song as this editor's recovery copy of the file `songPath` (empty for an
  // untitled song). False when it could not be written, with the reason in `failure`
  // when given; an older copy then stays.
  bool Write(TSTSong& song, const QString& songPath, QString* failure = nullptr);
  // Deletes this editor's copy, if it wrote one.
  void Discard();

  // Copies left by editors that are no longer running, newest first, including those
  // older than their song file; none is deleted here.
  QList<TRecoveryEntry> Pending() const;
  // Deletes a copy returned by Pending.
  static void Remove(const TRecoveryEntry& entry);

 private:
  QString folder_;
  QString baseName_;  // this editor's copy: <baseName_>.kxsong, .origin and .lock
  std::unique_ptr<QLockFile> lock_;  // held from the first write until Discard
};

}  // namespace trillix::ui
