#include "ui/mainwindow/Autosave.h"

#include <QDir>
#include <cstdio>

#include "ui/dialogs/UserPrompts.h"

namespace trillix::ui {

TAutosave::TAutosave(QString folder, TUserPrompts& prompts) : recovery_(std::move(folder)), prompts_(prompts) {}

QString TAutosave::Refresh(TSTSong& song, const QString& songPath, bool modified) {
  if (!modified) {
    recovery_.Discard();
    return {};
  }
  QString failure;
  return recovery_.Write(song, songPath, &failure) ? QString() : failure;
}

void TAutosave::Update(TSTSong& song, const QString& songPath, bool modified) {
  const QString failure = Refresh(song, songPath, modified);
  if (failure.isEmpty()) {
    failureSaid_ = false;
    return;
  }
  if (failureSaid_) return;
  failureSaid_ = true;  // before the box: the timer goes on while it is open
  prompts_.Warn(QStringLiteral("Trillix cannot keep a recovery copy of your unsaved changes in %1.\n\n%2\n\n"
                               "Until it can, a crash or a power cut would lose them: save your song to keep "
                               "them. Trillix keeps trying and says this again only after a copy was written.")
                    .arg(QDir::toNativeSeparators(recovery_.Folder()), failure));
}

void TAutosave::UpdateBeforeEnd(TSTSong& song, const QString& songPath, bool modified) {
  const QString failure = Refresh(song, songPath, modified);
  if (failure.isEmpty()) return;
  std::fprintf(stderr, "Trillix: the unsaved changes could not be kept in %s: %s\n",
               qPrintable(QDir::toNativeSeparators(recovery_.Folder())), qPrintable(failure));
  std::fflush(stderr);
}

}  // namespace trillix::ui
