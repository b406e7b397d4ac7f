#include "ui/mainwindow/RecoveryOffer.h"

#include <QDir>
#include <QLocale>

#include "editing/SongRecovery.h"
#include "ui/dialogs/UserPrompts.h"
#include "ui/mainwindow/SongSession.h"

namespace trillix::ui {

void OfferRecovery(TSongRecovery& recovery, TSongSession& session, TUserPrompts& prompts,
                   const std::function<bool()>& ending, const std::function<void()>& keepOwnCopy) {
  for (const TRecoveryEntry& entry : recovery.Pending()) {
    const QString song = entry.OriginalPath.isEmpty()
                             ? QStringLiteral("an untitled song")
                             : QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(entry.OriginalPath));
    QString question = QStringLiteral("Trillix found changes to %1 that were not saved (kept on %2).\n\n")
                           .arg(song, QLocale().toString(entry.SavedAt, QLocale::ShortFormat));
    if (entry.SongSavedLater.isValid()) {
      question += QStringLiteral("The song file was saved later, on %1, perhaps by another editor: these "
                                 "changes are older, and saving them would replace it.\n\n")
                      .arg(QLocale().toString(entry.SongSavedLater, QLocale::ShortFormat));
    }
    question += QStringLiteral("Restore them? Discard deletes them; Decide Later keeps them for the next start.");
    const TAnswer answer = prompts.AskRestoreDiscardLater(question);
    if (ending()) return;  // the question was cut short by a signal
    switch (answer) {
      case TAnswer::Yes:
        if (!session.RestoreRecovered(entry.SongFile, entry.OriginalPath)) break;
        keepOwnCopy();  // this editor's own copy, before the old one goes
        TSongRecovery::Remove(entry);
        return;
      case TAnswer::No:
        TSongRecovery::Remove(entry);
        break;
      case TAnswer::Cancel:
        break;
    }
  }
}

}  // namespace trillix::ui
