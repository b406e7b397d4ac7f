#include "editing/SongRecovery.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>
#include <algorithm>
#include <optional>
#include <system_error>

#include "song/STSong.h"
#include "editing/FsPath.h"

namespace trillix::ui {
namespace {

const QString kSongSuffix = QStringLiteral(".kxsong");
const QString kOriginSuffix = QStringLiteral(".origin");
const QString kLockSuffix = QStringLiteral(".lock");
// The note's first line, so that other files in the folder are never taken for notes.
const QString kOriginHeader = QStringLiteral("Trillix recovery");

// Whether a running editor holds the copy's lock. The system releases the lock of a
// process that ended, however it ended, so a lock that can be taken was left behind; a
// copy without one (written before copies had locks) counts as left behind too. The
// process number inside a lock file is not trusted: after a restart it may be any
// program's, so every lock file counts as stale at once and the system's lock decides.
bool LockHeld(const QString& lockPath) {
  if (!QFileInfo::exists(lockPath)) return false;
  QLockFile lock(lockPath);
  lock.setStaleLockTime(1);
  if (lock.tryLock(0)) return false;  // unlocked again (and the file removed) on return
  return lock.error() == QLockFile::LockFailedError;
}

// The song file a note names (empty for an untitled song). The process number on its
// second line is for a person reading the folder; the lock tells whether it runs.
std::optional<QString> ReadOrigin(const QString& file) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
  QTextStream text(&in);
  text.setEncoding(QStringConverter::Utf8);
  if (text.readLine() != kOriginHeader) return std::nullopt;
  bool ok = false;
  text.readLine().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return text.readLine();
}

bool Failed(QString* failure, const QString& reason) {
  if (failure != nullptr) *failure = reason;
  return false;
}

}  // namespace

TSongRecovery::TSongRecovery(QString folder) : folder_(folder.isEmpty() ? DefaultFolder() : std::move(folder)) {
  // The process id alone could be reused by a later editor while a copy of a dead one waits.
  baseName_ = QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid()).arg(
      QDateTime::currentMSecsSinceEpoch());
  lock_ = std::make_unique<QLockFile>(folder_ + QLatin1Char('/') + baseName_ + kLockSuffix);
}

TSongRecovery::~TSongRecovery() = default;

QString TSongRecovery::DefaultFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/recovery");
}

bool TSongRecovery::Write(TSTSong& song, const QString& songPath, QString* failure) {
  if (!QDir().mkpath(folder_)) return Failed(failure, QStringLiteral("The folder cannot be created."));
  // Locked before the copy appears, so that no other editor takes it for left behind.
  if (!lock_->isLocked() && !lock_->tryLock(0)) {
    return Failed(failure, QStringLiteral("The folder does not take new files."));
  }
  const QString base = folder_ + QLatin1Char('/') + baseName_;
  // The song first: a note always names a complete copy.
  std::error_code error;
  if (!song.SaveToFile(ToFsPath(base + kSongSuffix), &error)) {
    return Failed(failure, error ? QString::fromStdString(error.message())
                                 : QStringLiteral("The copy could not be written."));
  }
  QSaveFile note(base + kOriginSuffix);
  if (!note.open(QIODevice::WriteOnly | QIODevice::Text)) return Failed(failure, note.errorString());
  QTextStream text(&note);
  text.setEncoding(QStringConverter::Utf8);
  text << kOriginHeader << '\n'
       << QCoreApplication::applicationPid() << '\n'
       << (songPath.isEmpty() ? QString() : QFileInfo(songPath).absoluteFilePath()) << '\n';
  text.flush();
  return note.commit() || Failed(failure, note.errorString());
}

void TSongRecovery::Discard() {
  const QString base = folder_ + QLatin1Char('/') + baseName_;
  QFile::remove(base + kOriginSuffix);
  QFile::remove(base + kSongSuffix);
  lock_->unlock();
}

QList<TRecoveryEntry> TSongRecovery::Pending() const {
  QList<TRecoveryEntry> entries;
  const QDir dir(folder_);
  for (const QFileInfo& note : dir.entryInfoList({QLatin1Char('*') + kOriginSuffix}, QDir::Files)) {
    const QString base = note.path() + QLatin1Char('/') + note.completeBaseName();
    const auto originalPath = ReadOrigin(note.filePath());
    const QFileInfo copy(base + kSongSuffix);
    if (!originalPath || !copy.isFile() || LockHeld(base + kLockSuffix)) continue;
    TRecoveryEntry entry{copy.filePath(), *originalPath, copy.lastModified(), {}};
    const QFileInfo original(*originalPath);
    if (!originalPath->isEmpty() && original.isFile() && original.lastModified() >= entry.SavedAt) {
      entry.SongSavedLater = original.lastModified();
    }
    entries.append(entry);
  }
  std::sort(entries.begin(), entries.end(),
            [](const TRecoveryEntry& a, const TRecoveryEntry& b) { return a.SavedAt > b.SavedAt; });
  return entries;
}

void TSongRecovery::Remove(const TRecoveryEntry& entry) {
  const QFileInfo copy(entry.SongFile);
  QFile::remove(copy.path() + QLatin1Char('/') + copy.completeBaseName() + kOriginSuffix);
  QFile::remove(entry.SongFile);
}

}  // namespace trillix::ui
