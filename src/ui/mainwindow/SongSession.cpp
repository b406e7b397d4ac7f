#include "ui/mainwindow/SongSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "editing/QtSongText.h"
#include "editing/FsPath.h"
#include "ui/app/MRUList.h"
#include "ui/app/SettingsStore.h"
#include "ui/dialogs/UserPrompts.h"

namespace trillix::ui {
namespace {

const QString kSongSuffix = QStringLiteral(".kxsong");

// The folder the last song was saved to, where the next new song is proposed.
QString LastSaveFolder() {
  auto settings = OpenSettings();
  const QString folder = settings->value(QStringLiteral("Files/LastSaveFolder")).toString();
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void SetLastSaveFolder(const QString& folder) {
  OpenSettings()->setValue(QStringLiteral("Files/LastSaveFolder"), folder);
}

QString Quoted(const QString& path) { return QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(path)); }

}  // namespace

QString SongDisplayName(const QString& path) {
  QString name = QFileInfo(path).fileName();
  if (name.endsWith(kSongSuffix, Qt::CaseInsensitive)) name.chop(kSongSuffix.size());
  return name;
}

QString SongWindowTitle(const QString& path) {
  const QString name = path.isEmpty() ? QStringLiteral("Untitled") : SongDisplayName(path);
  return QStringLiteral("%1[*] - %2").arg(name, kAppTitle);
}

QString ProposedSongPath(const QString& title, const QString& folder) {
  QString name = title.simplified();
  // Characters that a file name cannot hold on some system become spaces.
  static const QString kUnsafe = QStringLiteral("/\\:*?\"<>|");
  for (QChar& c : name) {
    if (kUnsafe.contains(c) || c.unicode() < 32) c = QLatin1Char(' ');
  }
  name = name.simplified();
  while (name.startsWith(QLatin1Char('.'))) name.remove(0, 1);
  if (name.isEmpty()) name = QStringLiteral("Untitled");
  return QDir(folder).filePath(name + kSongSuffix);
}

QString PathBesideSong(const QString& songPath, const QString& extension) {
  if (songPath.isEmpty()) return {};
  const QFileInfo song(songPath);
  return song.dir().filePath(song.completeBaseName() + QLatin1Char('.') + extension);
}

TSongSession::TSongSession(TUserPrompts& prompts, TMRUList& recentFiles, QObject* parent)
    : QObject(parent),
      prompts_(prompts),
      recentFiles_(recentFiles),
      song_(std::make_unique<TSTSong>()) {
  connect(&history_, &QUndoStack::cleanChanged, this, [this](bool clean) { emit modifiedChanged(!clean); });
}

TSongSession::~TSongSession() = default;

void TSongSession::SetModified(bool modified) {
  if (modified) history_.resetClean();
  else history_.setClean();
}

bool TSongSession::ConfirmDiscard() {
  if (!Modified()) return true;
  switch (prompts_.AskYesNoCancel(QStringLiteral("Do you want to save changes to the current song?"))) {
    case TAnswer::Yes:
      Save();
      return !Modified();  // a failed or cancelled save blocks the command
    case TAnswer::No:
      return true;
    case TAnswer::Cancel:
      return false;
  }
  return false;
}

void TSongSession::DetachFromFile() {
  fileName_.clear();
  fileStamp_ = {};
  emit titleChanged(WindowTitle());
}

void TSongSession::New() {
  emit aboutToChange();
  if (!ConfirmDiscard()) return;
  song_->Clear();
  fileName_.clear();
  fileStamp_ = {};
  history_.clear();  // the steps belong to the song that went
  emit titleChanged(WindowTitle());
  emit songReplaced(TSongReplaced::New);
  SetModified(false);
}

void TSongSession::Open() {
  emit aboutToChange();
  if (!ConfirmDiscard()) return;
  const QString path = prompts_.ChooseFileToOpen(
      {QStringLiteral("Open Song File"), kSongFileFilter, QStringLiteral("kxsong"), {}});
  if (path.isEmpty() || !QFileInfo::exists(path)) return;
  if (LoadReplacing(path, TSongReplaced::Opened)) Remember(path);
}

void TSongSession::OpenRecent(const QString& path) {
  emit aboutToChange();
  if (!ConfirmDiscard()) return;
  if (path.isEmpty()) return;  // a gap in the stored list names no file
  if (!QFileInfo::exists(path)) {
    prompts_.Warn(QStringLiteral("The song file %1 no longer exists.").arg(Quoted(path)));
    if (recentFiles_.Remove(path)) emit recentFilesChanged();
    return;
  }
  if (LoadReplacing(path, TSongReplaced::OpenedRecent)) Remember(path);
}

void TSongSession::OpenCommandLine(const QString& path) {
  if (LoadReplacing(path, TSongReplaced::CommandLine)) Remember(QFileInfo(path).absoluteFilePath());
}

void TSongSession::Remember(const QString& path) {
  recentFiles_.Add(path);
  emit recentFilesChanged();
}

bool TSongSession::LoadReplacing(const QString& path, TSongReplaced reason) {
  auto scratch = std::make_unique<TSTSong>();
  bool cutOff = false;
  if (!scratch->LoadFromFile(ToFsPath(path), &cutOff)) {
    prompts_.Warn(QStringLiteral("%1 is not a readable Trillix song.\n\nThe song being edited "
                                 "has not been changed.")
                      .arg(Quoted(path)));
    return false;
  }
  *song_ = std::move(*scratch);  // the window's views keep referring to *song_
  fileName_ = path;
  fileStamp_ = StampOf(path);
  history_.clear();
  emit titleChanged(WindowTitle());
  emit songReplaced(reason);
  SetModified(false);
  if (cutOff) {
    prompts_.Warn(QStringLiteral("%1 ends before the end of the song it began: the file has been cut off "
                                 "or damaged.\n\nWhat it holds has been opened; parts of the song may be "
                                 "missing.")
                      .arg(Quoted(path)));
  }
  return true;
}

bool TSongSession::Save() {
  emit aboutToChange();
  if (fileName_.isEmpty()) return SaveAs();
  if (!ChangedOnDiskOverwriteConfirmed() || !WriteTo(fileName_)) return false;
  emit titleChanged(WindowTitle());
  SetModified(false);
  emit saved();
  return true;
}

bool TSongSession::SaveAs() {
  emit aboutToChange();
  const QString initial =
      fileName_.isEmpty() ? ProposedSongPath(FromCp1252(song_->Title), LastSaveFolder()) : fileName_;
  const QString path = prompts_.ChooseFileToSave(
      {QStringLiteral("Save Song File"), kSongFileFilter, QStringLiteral("kxsong"), initial});
  if (path.isEmpty() || !WriteTo(path)) return false;
  fileName_ = path;
  SetLastSaveFolder(QFileInfo(path).absolutePath());
  emit titleChanged(WindowTitle());
  SetModified(false);
  Remember(path);
  emit saved();
  return true;
}

bool TSongSession::RestoreRecovered(const QString& copy, const QString& originalPath) {
  if (!LoadReplacing(copy, TSongReplaced::Restored)) return false;
  fileName_ = originalPath;
  fileStamp_ = StampOf(originalPath);  // the offer said whether the file is newer than the copy
  SetModified(true);
  emit titleChanged(WindowTitle());
  return true;
}

TSongSession::FileStamp TSongSession::StampOf(const QString& path) {
  const QFileInfo file(path);
  if (!file.exists()) return {};
  return {file.lastModified(), file.size()};
}

bool TSongSession::ChangedOnDiskOverwriteConfirmed() {
  const FileStamp now = StampOf(fileName_);
  if (!now.Modified.isValid() || now == fileStamp_) return true;
  return prompts_.AskOkCancel(
      QStringLiteral("%1 has changed on disk since Trillix opened or saved it, perhaps in another editor.\n\n"
                     "Overwrite it with the song being edited? Cancel leaves the file as it is; Save As "
                     "keeps your song under another name.")
          .arg(Quoted(fileName_)));
}

bool TSongSession::WriteTo(const QString& path) {
  errno = 0;
  if (!song_->SaveToFile(ToFsPath(path))) {
    const int error = errno;
    const QString reason = error != 0 ? QString::fromLocal8Bit(std::strerror(error))
                                      : QStringLiteral("The file could not be written.");
    prompts_.Warn(QStringLiteral("The song could not be saved to %1.\n\n%2\n\nYour changes have "
                                 "not been saved.")
                      .arg(Quoted(path), reason));
    return false;
  }
  fileStamp_ = StampOf(path);
  return true;
}

}  // namespace trillix::ui
