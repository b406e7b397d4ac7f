// The import commands as a user drives them: a Vortex Tracker II module through its
// dialog, and a tape through the song ripper, each replacing the song as one change.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>
#include <functional>
#include <memory>

#include "../../import/SnapshotFiles.h"
#include "compile/CompileSong.h"
#include "editing/FsPath.h"
#include "support/UiTestSupport.h"
#include "support/WindowHarness.h"
#include "song/STSong.h"
#include "ui/mainwindow/SongSession.h"
#include "ui/mainwindow/frmSTMainWnd.h"
#include "ui/dialogs/frmSongRipperDlg.h"

using namespace trillix;
using namespace trillix::ui;

namespace {

using test::TWindowHarness;

void Click(QDialog& dialog, const char* button) { dialog.findChild<QPushButton*>(QLatin1String(button))->click(); }

QString WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write the fixture");
  return path;
}

const QByteArray kModule =
    "[Module]\nVortexTrackerII=1\nTitle=Lark\nAuthor=Ann\nSpeed=3\nPlayOrder=L1,0\n\n[Pattern1]\n"
    "....|..|C-4 .... ....|E-4 .... ....|G-4 .... ....\n\n";

// A Music Box player at 0x9000 with a 20-row song, as a tape.
QByteArray MusicBoxTape() {
  testfiles::Bytes code(0x2100, 0);
  const auto put = [&](int address, std::initializer_list<int> bytes) {
    for (int b : bytes) code[static_cast<std::size_t>(address++ - 0x9000)] = static_cast<std::uint8_t>(b);
  };
  put(0x9000, {0x21, 0xFF, 0x9F, 0, 0, 0, 0x21, 0xFF, 0xAF});
  put(0x9000 + 35, {238});
  put(0x9024, {0x5E, 0x23, 0x56, 0x13, 0x1A, 0xFE, 0x40, 0x28, 0,    0x72, 0x2B, 0x73, 0xC9, 0x7E, 0xC6, 0x0C, 0x5F,
               0x16, 0x00, 0x21, 0,    0,    0x19, 0x66, 0x2E, 0x01, 0xC9, 0x23, 0x5E, 0x23, 0x56, 0x2B, 0x2B, 0x18});
  for (int row = 0; row < 20; ++row) put(0xA000 + row, {0x10 + row}), put(0xB000 + row, {0x29});
  put(0xA000 + 20, {0x40});
  const testfiles::Bytes tape = testfiles::TapCode(0x9000, code);
  return QByteArray(reinterpret_cast<const char*>(tape.data()), static_cast<qsizetype>(tape.size()));
}

}  // namespace

class ImportDialogsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TTempSettings> settings_;
  std::unique_ptr<QTemporaryDir> files_;

  QString FilePath(const QString& name) const { return files_->filePath(name); }

  // A song saved under a file name and left modified, so that the import must ask.
  void MakeOwnSong(TWindowHarness& w) {
    w.Window->Song().Title = "Mine";
    w.Prompts->FilesToSave.push_back(FilePath("mine.kxsong"));
    w.Window->Session().SaveAs();
    w.Window->SetModified(true);
  }

 private slots:
  void init() {
    settings_ = std::make_unique<test::TTempSettings>();
    files_ = std::make_unique<QTemporaryDir>();
  }
  void cleanup() {
    files_.reset();
    settings_.reset();
  }

  void vortexModuleBecomesTheUntitledSong() {
    TWindowHarness w(*std::make_unique<TSTSong>());
    MakeOwnSong(w);
    w.Prompts->Answers.push_back(TAnswer::No);
    w.Prompts->FilesToOpen.push_back(WriteFile(FilePath("lark.txt"), kModule));
    QString shownTitle;
    QVERIFY(w.WithDialog<QDialog>("mnuImportVTII", [&](QDialog& dialog) {
      shownTitle = dialog.findChild<QLabel*>("lblSongTitle")->text();
      dialog.findChild<QComboBox*>("cboExcludeChan")->setCurrentIndex(1);  // B
      Click(dialog, "cmdOK");
    }));
    QCOMPARE(shownTitle, QString("Lark"));
    QCOMPARE(w.Prompts->Questions.size(), 1);
    const TSTSong& song = w.Window->Song();
    QCOMPARE(song.Title, std::string("Lark"));
    QCOMPARE(song.Engine, std::string("P1D"));
    QCOMPARE(song.Patterns[1].Chan1[1], std::uint8_t{30});  // C-4 from A
    QCOMPARE(song.Patterns[1].Chan2[1], std::uint8_t{37});  // G-4 from C
    QCOMPARE(w.Window->windowTitle(), QString("Untitled[*] - Trillix"));
    QVERIFY(w.Window->Session().FileName().isEmpty());
    QVERIFY(w.Window->Modified());
    QCOMPARE(w.Window->Engine(), int{kEngineP1D});
    QCOMPARE(w.Window->PatternNumber(), 0);
    QCOMPARE(w.Window->findChild<QComboBox*>("cboAutoInc")->currentIndex(), 1);
    QVERIFY(w.Prompts->Warnings.isEmpty());

    w.Action("mnuEditUndo")->trigger();  // the import is one step of the history
    QCOMPARE(w.Window->Song().Title, std::string("Mine"));
    QCOMPARE(w.Window->Song().Engine, std::string("SFX"));
  }

  // The dialog shows the title and author exactly as the imported song will have them,
  // whether the module is written in UTF-8 or in Windows-1252.
  void vortexDialogShowsTheNamesAsImported_data() {
    QTest::addColumn<QByteArray>("author");
    QTest::newRow("UTF-8") << QByteArray("Tester \xC3\x9Cnicode");
    QTest::newRow("Windows-1252") << QByteArray("Tester \xDCnicode");
  }

  void vortexDialogShowsTheNamesAsImported() {
    QFETCH(QByteArray, author);
    TWindowHarness w(*std::make_unique<TSTSong>());
    QByteArray module = kModule;
    module.replace("Author=Ann", "Author=" + author);
    w.Prompts->FilesToOpen.push_back(WriteFile(FilePath("names.txt"), module));
    QString shownAuthor;
    QVERIFY(w.WithDialog<QDialog>("mnuImportVTII", [&](QDialog& dialog) {
      shownAuthor = dialog.findChild<QLabel*>("lblSongAuthor")->text();
      Click(dialog, "cmdOK");
    }));
    QCOMPARE(shownAuthor, QString::fromUtf8("Tester Ünicode"));
    QCOMPARE(w.Window->Song().Author, std::string("Tester \xDCnicode"));
  }

  void failedOrCancelledImportsLeaveTheSongAlone() {
    TWindowHarness w(*std::make_unique<TSTSong>());
    MakeOwnSong(w);
    w.Prompts->Answers = {TAnswer::No, TAnswer::No};
    w.Prompts->FilesToOpen.push_back(WriteFile(FilePath("bad.txt"), "[Module]\nTitle=x\n"));
    w.Window->findChild<QAction*>("mnuImportVTII")->trigger();
    QCOMPARE(w.Prompts->Warnings, QStringList{"This file does not appear to be a valid Vortex Tracker II Text Module"});

    w.Prompts->FilesToOpen.push_back(WriteFile(FilePath("lark.txt"), kModule));
    QVERIFY(w.WithDialog<QDialog>("mnuImportVTII", [](QDialog& dialog) { Click(dialog, "cmdCancel"); }));
    QCOMPARE(w.Window->Song().Title, std::string("Mine"));
    QCOMPARE(w.Window->Session().FileName(), FilePath("mine.kxsong"));
  }

  void ripperFindsAndConvertsTheSongOfATape() {
    TWindowHarness w(*std::make_unique<TSTSong>());
    const QString tape = WriteFile(FilePath("Garden Tune.tap"), MusicBoxTape());
    QStringList rows;
    QVERIFY(w.WithDialog<QDialog>("mnuImportRipper", [&](QDialog& dialog) {
      auto& ripper = static_cast<TSongRipperDlg&>(dialog);
      QSignalSpy finished(&ripper, &TSongRipperDlg::searchFinished);
      ripper.ChooseFile(tape);
      QVERIFY(finished.wait(10000));
      auto* list = ripper.findChild<QTableWidget*>("grdSongList");
      rows << list->item(0, 0)->text() << list->item(0, 1)->text();
      ripper.findChild<QComboBox*>("cboDefLen")->setCurrentText("8");
      Click(dialog, "cmdOK");
    }));
    QCOMPARE(rows, (QStringList{"The Music Box (original)", "36864"}));
    const TSTSong& song = w.Window->Song();
    QCOMPARE(song.Title, std::string("Garden Tune"));
    QCOMPARE(song.Author, std::string("Ripped by Trillix"));
    QCOMPARE(song.LayoutLength, 3);
    QCOMPARE(w.Window->Engine(), int{kEngineTMB});
    QCOMPARE(w.Window->windowTitle(), QString("Untitled[*] - Trillix"));
  }

  // A program this editor compiled comes back with a list of what its data cannot tell.
  void ripperSaysWhatACompiledSongCouldNotGiveBack() {
    TWindowHarness w(*std::make_unique<TSTSong>());
    auto original = std::make_unique<TSTSong>();
    original->SetEngine("MSD");
    original->Patterns[0].Length = 4;
    original->Patterns[0].Chan1[1] = 12;
    CompileOptions options;
    options.EngineId = "MSD";
    const QString tape = FilePath("march.tap");
    QVERIFY(CompileSong(*original, options, ToFsPath(tape)).Succeeded());
    QVERIFY(w.WithDialog<QDialog>("mnuImportRipper", [&](QDialog& dialog) {
      auto& ripper = static_cast<TSongRipperDlg&>(dialog);
      QSignalSpy finished(&ripper, &TSongRipperDlg::searchFinished);
      ripper.ChooseFile(tape);
      QVERIFY(finished.wait(10000));
      Click(dialog, "cmdOK");
    }));
    QCOMPARE(w.Window->Engine(), int{kEngineMSD});
    QCOMPARE(w.Window->Song().Patterns[0].Chan1[1], std::uint8_t{12});
    QCOMPARE(w.Prompts->Informations.size(), 1);
    QVERIFY(w.Prompts->Informations[0].startsWith("Not recovered from the program:\n- The title, the author"));
  }

  void ripperReportsABrokenFileAndKeepsConvertOff() {
    TWindowHarness w(*std::make_unique<TSTSong>());
    QByteArray cut = MusicBoxTape();
    cut.chop(10);
    const QString tape = WriteFile(FilePath("cut.tap"), cut);
    bool convertEnabled = true;
    QVERIFY(w.WithDialog<QDialog>("mnuImportRipper", [&](QDialog& dialog) {
      auto& ripper = static_cast<TSongRipperDlg&>(dialog);
      QSignalSpy finished(&ripper, &TSongRipperDlg::searchFinished);
      ripper.ChooseFile(tape);
      QVERIFY(finished.wait(10000));
      convertEnabled = dialog.findChild<QPushButton*>("cmdOK")->isEnabled();
      Click(dialog, "cmdCancel");
    }));
    QVERIFY(!convertEnabled);
    QCOMPARE(w.Prompts->Warnings.size(), 1);
    QVERIFY(w.Prompts->Warnings[0].contains("Failed to load file: " + tape +
                                            "\n\nFor the best results, save a Z80 snapshot"));
  }
};

QTEST_MAIN(ImportDialogsTest)
#include "ImportDialogsTest.moc"
