// Recovery copies of unsaved songs: written while changes are unsaved (or said to fail),
// deleted when they are saved or discarded, offered at the next start; saving over a
// song file changed on disk; and editors ended by signals, run as real processes.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

#include "support/ChildProcess.h"
#include "support/WindowHarness.h"
#include "song/STSong.h"
#include "editing/SongRecovery.h"
#include "ui/mainwindow/SongSession.h"
#include "ui/mainwindow/frmSTMainWnd.h"

using namespace trillix;
using namespace trillix::ui;
using namespace std::chrono_literals;

namespace {

QStringList Copies(const QString& folder) { return QDir(folder).entryList({"*.kxsong"}, QDir::Files); }

std::string TitleOf(const QString& songFile) {
  TSTSong song;
  if (!song.LoadFromFile(QFile::encodeName(songFile).toStdString())) return "(unreadable)";
  return song.Title;
}

QString SaveSong(const QString& path, const std::string& title) {
  TSTSong song;
  song.Title = title;
  song.SaveToFile(QFile::encodeName(path).toStdString());
  return path;
}

// Moves a file's modification time by `seconds` from now.
void SetModifiedTime(const QString& path, int seconds) {
  QFile file(path);
  file.open(QIODevice::ReadWrite);
  file.setFileTime(QDateTime::currentDateTime().addSecs(seconds), QFileDevice::FileModificationTime);
}

// A file where the folder should be: no copy can be written there, as on a full disk.
bool BlockFolder(const QString& folder) {
  QFile blocker(folder);
  return blocker.open(QIODevice::WriteOnly);
}

}  // namespace

class RecoveryTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    settings_ = std::make_unique<trillix::ui::test::TTempSettings>();
    dir_ = std::make_unique<QTemporaryDir>();
    folder_ = dir_->filePath("recovery");
  }
  void cleanup() {
    dir_.reset();
    settings_.reset();
  }

  void unsavedChangesAreKeptUntilSavedOrDiscarded() {
    trillix::ui::test::TWindowHarness w({trillix::ui::test::TTestSound::SoundCard, {}, folder_, 20ms});
    trillix::ui::test::TScriptedPrompts& answers = *w.Prompts;
    TSTMainWnd& window = *w.Window;
    window.show();
    QVERIFY(Copies(folder_).isEmpty());

    window.CommitSongChange("Title", [](TSTSong& song) { song.Title = "Draft"; });
    QTRY_COMPARE(Copies(folder_).size(), 1);
    QCOMPARE(TitleOf(folder_ + "/" + Copies(folder_).front()), std::string("Draft"));

    answers.FilesToSave.push_back(dir_->filePath("draft.kxsong"));
    QVERIFY(window.Session().Save());
    QVERIFY(Copies(folder_).isEmpty());

    window.CommitSongChange("Title", [](TSTSong& song) { song.Title = "Second"; });
    window.UpdateRecoveryCopy();
    QCOMPARE(Copies(folder_).size(), 1);
    answers.Answers.push_back(TAnswer::No);  // do not save the changes
    window.close();
    QVERIFY(Copies(folder_).isEmpty());
  }

  // What each answer to the start-up offer does, and copies that are out of date.
  void theNextStartOffersWhatWasLeft() {
    const QString original = SaveSong(dir_->filePath("tune.kxsong"), "Saved");
    SetModifiedTime(original, -60);
    struct Case {
      TAnswer answer;
      std::string title;
      bool modified;
      int copiesLeft;
    };
    for (const Case& c : {Case{TAnswer::Yes, "Unsaved", true, 1}, Case{TAnswer::No, "", false, 0},
                          Case{TAnswer::Cancel, "", false, 1}}) {
      QDir(folder_).removeRecursively();
      TSTSong left;
      left.Title = "Unsaved";
      QVERIFY(TSongRecovery(folder_).Write(left, original));

      trillix::ui::test::TWindowHarness w({trillix::ui::test::TTestSound::SoundCard, {}, folder_});
      trillix::ui::test::TScriptedPrompts& answers = *w.Prompts;
      answers.Answers.push_back(c.answer);
      TSTMainWnd& window = *w.Window;
      window.show();
      QCOMPARE(answers.Questions.size(), 1);
      QVERIFY2(answers.Questions.front().contains(QDir::toNativeSeparators(original)), qPrintable(answers.Questions.front()));
      QCOMPARE(window.Song().Title, c.title);
      QCOMPARE(window.Modified(), c.modified);
      QCOMPARE(Copies(folder_).size(), c.copiesLeft);
      if (c.answer == TAnswer::Yes) QCOMPARE(window.Session().FileName(), QFileInfo(original).absoluteFilePath());
      window.SetModified(false);
    }

    // A copy older than its song file (another editor saved the song later) is offered
    // saying so, and kept until the user decides.
    QDir(folder_).removeRecursively();
    TSTSong left;
    left.Title = "Older";
    QVERIFY(TSongRecovery(folder_).Write(left, original));
    SetModifiedTime(original, 60);
    trillix::ui::test::TWindowHarness w({trillix::ui::test::TTestSound::SoundCard, {}, folder_});
    w.Window->show();
    QCOMPARE(w.Prompts->Questions.size(), 1);
    QVERIFY2(w.Prompts->Questions.front().contains("saved later"), qPrintable(w.Prompts->Questions.front()));
    QCOMPARE(Copies(folder_).size(), 1);
    QCOMPARE(TitleOf(folder_ + "/" + Copies(folder_).front()), std::string("Older"));
  }

  // Liveness is the lock a running editor holds, not the process number in the note:
  // after a restart that number may be any program's.
  void aCopyIsLeftBehindOnceNoEditorHoldsItsLock() {
    TSTSong song;
    song.Title = "Locked";
    auto writer = std::make_unique<TSongRecovery>(folder_);
    QVERIFY(writer->Write(song, {}));
    QVERIFY(TSongRecovery(folder_).Pending().isEmpty());  // its editor runs

    writer.reset();  // ends as a killed editor's lock does
    const QString note = QDir(folder_).entryInfoList({"*.origin"}, QDir::Files).front().filePath();
    QFile file(note);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    file.close();
    lines[1] = "1";  // a process that certainly runs
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.join('\n').toUtf8());
    file.close();

    const QList<TRecoveryEntry> pending = TSongRecovery(folder_).Pending();
    QCOMPARE(pending.size(), 1);
    QCOMPARE(TitleOf(pending.front().SongFile), std::string("Locked"));
  }

  // Save does not silently overwrite a song file someone else wrote since it was opened.
  void savingAsksBeforeOverwritingAFileChangedOnDisk() {
    struct Case {
      const char* what;
      bool changedOnDisk;
      bool overwrite;      // the answer, when asked
      bool saved;
      std::string onDisk;  // the title the file holds afterwards
    };
    for (const Case& c : {Case{"unchanged", false, false, true, "Edited"},
                          Case{"changed, left alone", true, false, false, "Other"},
                          Case{"changed, overwritten", true, true, true, "Edited"}}) {
      const QString path = SaveSong(dir_->filePath("shared.kxsong"), "Saved");
      SetModifiedTime(path, -60);
      trillix::ui::test::TWindowHarness w({trillix::ui::test::TTestSound::SoundCard, {}, folder_});
      TSTMainWnd& window = *w.Window;
      window.show();
      window.Session().OpenCommandLine(path);
      window.CommitSongChange("Title", [](TSTSong& song) { song.Title = "Edited"; });
      if (c.changedOnDisk) SaveSong(path, "Other");  // as long as "Saved": only the time tells
      w.Prompts->OkAnswers.push_back(c.overwrite);

      QCOMPARE(window.Session().Save(), c.saved);
      QCOMPARE(w.Prompts->Questions.size(), c.changedOnDisk ? 1 : 0);
      QCOMPARE(TitleOf(path), c.onDisk);
      QCOMPARE(window.Modified(), !c.saved);
      if (c.saved) {  // its own save is no change on disk
        window.CommitSongChange("Title", [](TSTSong& song) { song.Title = "Again"; });
        QVERIFY(window.Session().Save());
        QCOMPARE(w.Prompts->Questions.size(), c.changedOnDisk ? 1 : 0);
      }
      window.SetModified(false);
    }
  }

  // A full disk or a folder that cannot be written: the user hears of it once.
  void anAutosaveThatFailsIsSaidOnce() {
    QVERIFY(BlockFolder(folder_));
    trillix::ui::test::TWindowHarness w({trillix::ui::test::TTestSound::SoundCard, {}, folder_, 20ms});
    TSTMainWnd& window = *w.Window;
    window.show();
    window.CommitSongChange("Title", [](TSTSong& song) { song.Title = "Unkept"; });
    QTRY_COMPARE(w.Prompts->Warnings.size(), 1);
    QVERIFY2(w.Prompts->Warnings.front().contains("cannot keep a recovery copy"), qPrintable(w.Prompts->Warnings.front()));
    QTest::qWait(200);  // many more attempts
    QCOMPARE(w.Prompts->Warnings.size(), 1);

    QVERIFY(QFile::remove(folder_));
    QTRY_COMPARE(Copies(folder_).size(), 1);
    window.SetModified(false);
  }

  // The installed editor used to need SIGKILL once its sound device was open.
  void theEditorEndsOnSigterm() {
    trillix::test::ChildProcess editor(TRILLIX_EDITOR_PATH, {}, Environment());
    QVERIFY(editor.Started());
    QTest::qWait(3000);  // up, with the sound device open
    QVERIFY2(editor.Running(), editor.Output().c_str());
    editor.Signal(SIGTERM);
    const auto status = editor.Wait(10s);
    QVERIFY2(status.has_value(), "still running after SIGTERM");
    QVERIFY2(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM, editor.Output().c_str());
  }

  // An editor ended by a signal keeps its unsaved song; the next one offers it back.
  void signalsKeepTheUnsavedSongForTheNextStart() {
    const QString song = SaveSong(dir_->filePath("tune.kxsong"), "Saved");
    SetModifiedTime(song, -60);

    const std::string ready = "ready title=Night Train modified=1 file=" + QFileInfo(song).absoluteFilePath().toStdString();
    {
      trillix::test::ChildProcess editor(TRILLIX_DRIVER_PATH, {folder_.toStdString(), "60000", "later", "Night Train", song.toStdString()},
                                Environment());
      QVERIFY(editor.WaitForOutput("ready title=Night Train modified=1", 20s));
      editor.Signal(SIGTERM);
      QVERIFY2(editor.Wait(10s).has_value(), "still running after SIGTERM");
      QVERIFY2(editor.Output().find("ended by 15") != std::string::npos, editor.Output().c_str());
      QCOMPARE(Copies(folder_).size(), 1);
      QCOMPARE(TitleOf(folder_ + "/" + Copies(folder_).front()), std::string("Night Train"));
    }
    const QString firstCopy = Copies(folder_).front();
    {
      // Restored, the song is unsaved again: a new copy replaces the old, kept on SIGHUP.
      trillix::test::ChildProcess editor(TRILLIX_DRIVER_PATH, {folder_.toStdString(), "60000", "yes"}, Environment());
      QVERIFY2(editor.WaitForOutput(ready, 20s), editor.Output().c_str());
      editor.Signal(SIGHUP);
      QVERIFY2(editor.Wait(10s).has_value(), "still running after SIGHUP");
      QCOMPARE(Copies(folder_).size(), 1);
      QVERIFY(Copies(folder_).front() != firstCopy);
    }
    {
      // Discarded at the next start: nothing is left.
      trillix::test::ChildProcess editor(TRILLIX_DRIVER_PATH, {folder_.toStdString(), "60000", "no"}, Environment());
      QVERIFY2(editor.WaitForOutput("ready title= modified=0", 20s), editor.Output().c_str());
      editor.Signal(SIGINT);
      QVERIFY2(editor.Wait(10s).has_value(), "still running after SIGINT");
      QVERIFY(Copies(folder_).isEmpty());
    }
  }

  // A copy that cannot be written as the editor ends leaves a line on standard error.
  void aLastCopyThatFailsIsReported() {
    QVERIFY(BlockFolder(folder_));
    trillix::test::ChildProcess editor(TRILLIX_DRIVER_PATH, {folder_.toStdString(), "60000", "later", "Full Disk"},
                                       Environment());
    QVERIFY(editor.WaitForOutput("ready title=Full Disk modified=1", 20s));
    editor.Signal(SIGTERM);
    QVERIFY2(editor.Wait(10s).has_value(), "still running after SIGTERM");
    QVERIFY2(editor.Output().find("unsaved changes could not be kept in " + folder_.toStdString()) != std::string::npos,
             editor.Output().c_str());
  }

  // A process killed outright (or a power cut) loses at most the changes since the last
  // autosave.
  void autosaveSurvivesAKilledEditor() {
    trillix::test::ChildProcess editor(TRILLIX_DRIVER_PATH, {folder_.toStdString(), "100", "later", "Power Cut"}, Environment());
    QVERIFY(editor.WaitForOutput("ready title=Power Cut modified=1", 20s));
    // Written once the note naming the song has followed the song's copy.
    QTRY_COMPARE_WITH_TIMEOUT(QDir(folder_).entryList({"*.origin"}, QDir::Files).size(), 1, 5000);
    QVERIFY(TSongRecovery(folder_).Pending().isEmpty());  // a running editor's copy is not offered
    editor.Signal(SIGKILL);
    QVERIFY(editor.Wait(10s).has_value());
    QCOMPARE(Copies(folder_).size(), 1);
    QCOMPARE(TitleOf(folder_ + "/" + Copies(folder_).front()), std::string("Power Cut"));
    const QList<TRecoveryEntry> pending = TSongRecovery(folder_).Pending();
    QCOMPARE(pending.size(), 1);
    QVERIFY(pending.front().OriginalPath.isEmpty());
  }

 private:
  // A home of its own, so the processes' settings and data stay in the test's folder.
  std::vector<std::string> Environment() const {
    const std::string home = dir_->path().toStdString();
    return {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config", "XDG_DATA_HOME=" + home + "/data",
            "QT_QPA_PLATFORM=offscreen", "SDL_AUDIODRIVER=dummy"};
  }

  std::unique_ptr<trillix::ui::test::TTempSettings> settings_;
  std::unique_ptr<QTemporaryDir> dir_;
  QString folder_;
};

QTEST_MAIN(RecoveryTest)
#include "RecoveryTest.moc"
