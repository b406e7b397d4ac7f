#pragma once
// This editor's recovery copy kept in step with the song: written while the song has
// unsaved changes, deleted once it has none. A copy that cannot be written (a full disk,
// a folder without write access) leaves the changes unprotected, so the user hears of
// it: once, until a copy is written again.

#include <QString>

#include "editing/SongRecovery.h"

namespace trillix {
class TSTSong;
}

namespace trillix::ui {

class TUserPrompts;

class TAutosave {
 public:
  TAutosave(QString folder, TUserPrompts& prompts);

  TSongRecovery& Recovery() { return recovery_; }

  // The timer's step: a copy that cannot be written is a warning.
  void Update(TSTSong& song, const QString& songPath, bool modified);
  // The last copy as the program ends on a signal, when no dialog can be shown: a copy
  // that cannot be written is reported on standard error.
  void UpdateBeforeEnd(TSTSong& song, const QString& songPath, bool modified);
  // The changes were saved or deliberately discarded.
  void Discard() { recovery_.Discard(); }

 private:
  // Writes or deletes the copy; the reason when a copy could not be written.
  QString Refresh(TSTSong& song, const QString& songPath, bool modified);

  TSongRecovery recovery_;
  TUserPrompts& prompts_;
  bool failureSaid_ = false;
};

}  // namespace trillix::ui
