// The compile dialog: which player options each engine offers, the settings checks and
// their messages, the options handed to the pipeline, the files it writes (the same as
// `trillix-cli compile` writes), what a failed assembly shows, and the menu command.
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <sstream>

#include "DialogTestSong.h"
#include "support/UiTestSupport.h"
#include "support/WindowHarness.h"
#include "cli/Cli.h"
#include "compile/CompileOutput.h"
#include "playback/MachineListening.h"
#include "ui/dialogs/frmCompileDlg.h"

using namespace trillix;
using namespace trillix::ui;
using test::TScriptedPrompts;

namespace {

const QString kEmptyLayout = QStringLiteral("The current song contains no patterns. There is nothing to compile.");
const QString kAddressRange = QStringLiteral(
    "The compilation address for the machine code player routine must be at least 16384, and less than 65300.");

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct TDialogUnderTest {
  std::unique_ptr<TSTSong> Song = test::DialogTestSong();
  TScriptedPrompts Prompts;
  TCompileDlg Dialog{*Song, Prompts};

  TDialogUnderTest() { Dialog.SelectSongEngine(Song->EngineIndex()); }

  template <typename T>
  T* Find(const char* name) {
    T* found = Dialog.findChild<T*>(QLatin1String(name));
    if (found == nullptr) qFatal("no child named %s", name);
    return found;
  }
  void Choose(const char* list, int index) { Find<QComboBox>(list)->setCurrentIndex(index); }
  void ClickOK() { Find<QPushButton>("cmdOK")->click(); }
};

}  // namespace

class CompileDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { settings_ = std::make_unique<test::TTempSettings>(); }

  void PlayerPanelsFollowTheEngine_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<bool>("twoChoices");
    QTest::addColumn<bool>("vectorTable");
    QTest::newRow("Special FX") << 0 << true << true;
    QTest::newRow("The Music Box") << 1 << false << false;
    QTest::newRow("The Music Studio") << 2 << false << false;
    QTest::newRow("Phaser1, Digital Drums") << 3 << true << false;
    QTest::newRow("Phaser1, Synth Drums") << 4 << true << false;
    QTest::newRow("Savage") << 5 << true << true;
    QTest::newRow("ROM Beep") << 6 << false << false;
  }
  void PlayerPanelsFollowTheEngine() {
    QFETCH(int, engine);
    QFETCH(bool, twoChoices);
    QFETCH(bool, vectorTable);
    TDialogUnderTest t;
    t.Dialog.show();
    t.Choose("cboEngine", engine);
    QCOMPARE(t.Find<QGroupBox>("pnlSpecialFX")->isVisible(), twoChoices);
    QCOMPARE(t.Find<QGroupBox>("pnlTMB")->isVisible(), !twoChoices);
    QCOMPARE(t.Find<QComboBox>("cboVectorTableLoc")->isVisible(), vectorTable);
    QCOMPARE(t.Find<QLabel>("lblVectorTableLoc")->isVisible(), vectorTable);
  }

  void ListsAndDefaultsOnShow() {
    TDialogUnderTest t;
    t.Find<QRadioButton>("optReturnAtEnd")->setChecked(true);
    t.Find<QRadioButton>("optTMBContinuous")->setChecked(true);
    t.Dialog.show();
    const auto* table = t.Find<QComboBox>("cboVectorTableLoc");
    QCOMPARE(table->count(), 128);
    QCOMPARE(table->itemText(0), QStringLiteral("0xFE00 - Default"));
    QCOMPARE(table->itemText(1), QStringLiteral("0x3900 - ROM"));
    QCOMPARE(table->itemText(2), QStringLiteral("0xFD00"));
    QCOMPARE(table->itemText(127), QStringLiteral("0x8000"));
    const auto* transpose = t.Find<QComboBox>("cboTranspose");
    QCOMPARE(transpose->count(), 25);
    QCOMPARE(transpose->currentText(), QStringLiteral("None"));
    QCOMPARE(transpose->itemText(0), QStringLiteral("-1 octave"));
    QCOMPARE(transpose->itemText(1), QStringLiteral("-11 semitones"));
    QCOMPARE(transpose->itemText(11), QStringLiteral("-1 semitone"));
    QCOMPARE(transpose->itemText(13), QStringLiteral("+1 semitone"));
    QCOMPARE(transpose->itemText(24), QStringLiteral("+1 octave"));
    QCOMPARE(t.Find<QLineEdit>("txtCompileAddress")->text(), QStringLiteral("60000"));
    // Showing checks the first player choice and looping again.
    QVERIFY(t.Find<QRadioButton>("optLoopAtEnd")->isChecked());
    QVERIFY(t.Find<QRadioButton>("optTMBReturnKeypress")->isChecked());
    QVERIFY(t.Find<QRadioButton>("optSFXReturnKeypress")->isChecked());
  }

  // Playing the song on every machine takes seconds: the dialog opens showing "…" and
  // the figures of the song as it was when it opened arrive from a worker; reopened after
  // an edit, it works them out again.
  void MachineFiguresArriveAfterOpening() {
    TDialogUnderTest t;
    const auto* figures = t.Find<QLabel>("lblListening");
    const QString expected = QString::fromStdString(ListeningSummary(ListenOnEachMachine(*t.Song)));
    QVERIFY(expected.startsWith(QStringLiteral("One pass of the song on each machine")));
    t.Dialog.show();
    QCOMPARE(figures->text(), QStringLiteral("\u2026"));
    QTRY_COMPARE_WITH_TIMEOUT(figures->text(), expected, 60000);
    t.Dialog.hide();

    t.Song->LayoutLength = 0;  // nothing left to play: no figures
    t.Dialog.show();
    QCOMPARE(figures->text(), QStringLiteral("\u2026"));
    QTRY_COMPARE_WITH_TIMEOUT(figures->text(), QString(), 60000);
  }

  void OptionsFromTheControls() {
    TDialogUnderTest t;
    t.Dialog.show();
    t.Find<QLineEdit>("txtCompileAddress")->setText(QStringLiteral(" 50000 "));
    t.Choose("cboBorder", 5);
    t.Choose("cboOutputType", 3);
    t.Choose("cboTranspose", 0);
    t.Choose("cboEngine", 6);
    t.Find<QRadioButton>("optReturnAtEnd")->setChecked(true);
    t.Find<QRadioButton>("optTMBAlwaysReturn")->setChecked(true);
    CompileOptions options = t.Dialog.Options();
    QCOMPARE(options.Address, 50000);
    QCOMPARE(options.Border, 5);
    QCOMPARE(options.Kind, OutputKind::Listing);
    QCOMPARE(options.Transpose, -12);
    QCOMPARE(options.EngineId, std::string("RMB"));
    QVERIFY(!options.LoopAtEnd);
    QCOMPARE(options.Mode, PlayerMode::ExitAfterNote);

    // The two-choice group decides for the engines that show it; its table too.
    t.Choose("cboEngine", 5);
    t.Find<QRadioButton>("optSFXContinuous")->setChecked(true);
    t.Choose("cboVectorTableLoc", 2);
    t.Choose("cboTranspose", 24);
    options = t.Dialog.Options();
    QCOMPARE(options.EngineId, std::string("SVG"));
    QCOMPARE(options.Mode, PlayerMode::Continuous);
    QCOMPARE(options.VectorTable, std::uint16_t{0xFD00});
    QCOMPARE(options.Transpose, 12);

    t.Find<QLineEdit>("txtCompileAddress")->setText(QStringLiteral("60k"));
    QCOMPARE(t.Dialog.Options().Address, -1);
  }

  void SongEngineIsPreselected() {
    TDialogUnderTest t;
    for (int engine : {2, 5, 0}) {
      t.Dialog.SelectSongEngine(engine);
      QCOMPARE(t.Find<QComboBox>("cboEngine")->currentIndex(), engine);
    }
    t.Dialog.SelectSongEngine(9);
    QCOMPARE(t.Find<QComboBox>("cboEngine")->currentIndex(), 0);
  }

  void SettingsChecks_data() {
    QTest::addColumn<int>("layoutLength");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("engine");
    QTest::addColumn<int>("vectorTableItem");
    QTest::addColumn<QString>("warning");  // empty: the checks pass and the save dialog opens
    const QString overlap64825 = QStringLiteral(
        "The compilation address you have specified for the machine code player (64825) is a location that will "
        "be overwritten by the interrupt vector table that you have selected (65024).\r\n\r\nYou must change "
        "either the compilation address or the interrupt vector table to ensure that the resulting player code "
        "does not crash during playback.");
    QTest::newRow("empty layout") << 0 << "60000" << 1 << 0 << kEmptyLayout;
    QTest::newRow("16383") << 3 << "16383" << 1 << 0 << kAddressRange;
    QTest::newRow("16384") << 3 << "16384" << 1 << 0 << QString();
    QTest::newRow("65300") << 3 << "65300" << 1 << 0 << QString();
    QTest::newRow("65301") << 3 << "65301" << 1 << 0 << kAddressRange;
    QTest::newRow("not a number") << 3 << "6OOOO" << 1 << 0 << kAddressRange;
    QTest::newRow("below the table") << 3 << "64824" << 0 << 0 << QString();
    QTest::newRow("reaching the table") << 3 << "64825" << 0 << 0 << overlap64825;
    QTest::newRow("inside the table") << 3 << "65279" << 0 << 0 << QString(overlap64825).replace("64825", "65279");
    QTest::newRow("above the table") << 3 << "65280" << 0 << 0 << QString();
    QTest::newRow("Savage inside its table") << 3 << "65100" << 5 << 0 << QString();
    QTest::newRow("another table") << 3 << "65100" << 0 << 2 << QString();
  }
  void SettingsChecks() {
    QFETCH(int, layoutLength);
    QFETCH(QString, address);
    QFETCH(int, engine);
    QFETCH(int, vectorTableItem);
    QFETCH(QString, warning);
    TDialogUnderTest t;
    t.Song->LayoutLength = layoutLength;
    t.Dialog.show();
    t.Find<QLineEdit>("txtCompileAddress")->setText(address);
    t.Choose("cboEngine", engine);
    t.Choose("cboVectorTableLoc", vectorTableItem);
    t.ClickOK();
    QVERIFY(t.Dialog.isVisible());
    if (warning.isEmpty()) {
      // An engine still missing from this build is refused after the checks; that is not
      // one of the three.
      for (const QString& shown : t.Prompts.Warnings) {
        QVERIFY2(shown != kEmptyLayout && shown != kAddressRange && !shown.contains("overwritten"),
                 qPrintable(shown));
      }
      if (t.Prompts.Warnings.isEmpty()) QCOMPARE(t.Prompts.SaveDialogs.size(), 1);
    } else {
      QCOMPARE(t.Prompts.Warnings, QStringList{warning});
      QVERIFY(t.Prompts.SaveDialogs.isEmpty());
    }
  }

  // The dialog writes what the command line writes for the same options.
  void WritesTheSameFilesAsTheCommandLine_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("playerChoice");  // the radio button of the player routine
    QTest::addColumn<int>("vectorTableItem");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("saveTitleFilter");
    QTest::addColumn<QStringList>("cliOptions");
    const QString tape = QStringLiteral("Spectrum Tape Files (*.tap)|*.tap|All Files|*");
    const QString binary = QStringLiteral("Z80 Binary File (*.bin)|*.bin|All Files|*");
    const QString listing = QStringLiteral("Assembly Listing (*.asm)|*.asm|All Files|*");
    const QStringList musicBox{"--engine", "TMB", "--player-mode", "note"};
    QTest::newRow("tape with loader") << 1 << "optTMBAlwaysReturn" << 0 << 0 << "a.tap" << tape
                                      << musicBox + QStringList{"--kind", "tap-loader"};
    QTest::newRow("code block") << 1 << "optTMBAlwaysReturn" << 0 << 1 << "a.tap" << tape
                                << musicBox + QStringList{"--kind", "tap"};
    QTest::newRow("binary") << 1 << "optTMBAlwaysReturn" << 0 << 2 << "a.bin" << binary
                            << musicBox + QStringList{"--kind", "bin"};
    QTest::newRow("listing") << 1 << "optTMBAlwaysReturn" << 0 << 3 << "a.asm" << listing
                             << musicBox + QStringList{"--kind", "asm"};
    QTest::newRow("song data listing") << 1 << "optTMBAlwaysReturn" << 0 << 6 << "a.asm" << listing
                                       << musicBox + QStringList{"--kind", "data-asm"};
    QTest::newRow("Special FX, another vector table")
        << 0 << "optSFXContinuous" << 2 << 0 << "a.tap" << tape
        << QStringList{"--engine", "SFX", "--player-mode", "continuous", "--vector", "FD00", "--kind", "tap-loader"};
    QTest::newRow("Phaser1 binary") << 3 << "optSFXContinuous" << 0 << 2 << "a.bin" << binary
                                    << QStringList{"--engine", "P1D", "--player-mode", "continuous", "--kind", "bin"};
    QTest::newRow("Savage, ROM vector table")
        << 5 << "optSFXReturnKeypress" << 1 << 1 << "a.tap" << tape
        << QStringList{"--engine", "SVG", "--player-mode", "key", "--vector", "3900", "--kind", "tap"};
    QTest::newRow("ROM Beep") << 6 << "optTMBContinuous" << 0 << 0 << "a.tap" << tape
                              << QStringList{"--engine", "RMB", "--player-mode", "continuous", "--kind", "tap-loader"};
  }
  void WritesTheSameFilesAsTheCommandLine() {
    QFETCH(int, engine);
    QFETCH(QString, playerChoice);
    QFETCH(int, vectorTableItem);
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(QString, saveTitleFilter);
    QFETCH(QStringList, cliOptions);
    QTemporaryDir dir;
    const QString fromDialog = dir.filePath("dialog-" + name);
    const QString fromCli = dir.filePath("cli-" + name);
    const QString songFile = dir.filePath("song.kxsong");

    TDialogUnderTest t;
    QVERIFY(t.Song->SaveToFile(songFile.toStdString()));
    t.Dialog.show();
    t.Find<QLineEdit>("txtCompileAddress")->setText(QStringLiteral("50000"));
    t.Choose("cboBorder", 2);
    t.Choose("cboOutputType", kind);
    t.Choose("cboTranspose", 15);
    t.Choose("cboEngine", engine);
    t.Choose("cboVectorTableLoc", vectorTableItem);
    t.Find<QRadioButton>("optReturnAtEnd")->setChecked(true);
    t.Find<QRadioButton>(playerChoice.toLatin1().constData())->setChecked(true);
    t.Prompts.FilesToSave = {fromDialog};
    t.ClickOK();

    QCOMPARE(t.Prompts.SaveDialogs.size(), 1);
    QCOMPARE(t.Prompts.SaveDialogs[0].Title, QStringLiteral("Compile Song"));
    QCOMPARE(t.Prompts.SaveDialogs[0].Filter, saveTitleFilter);
    QCOMPARE(t.Prompts.SaveDialogs[0].DefaultSuffix, name.section('.', 1));
    QVERIFY2(t.Prompts.Warnings.isEmpty(), qPrintable(t.Prompts.Warnings.join('\n')));
    QCOMPARE(t.Dialog.result(), int(QDialog::Accepted));
    QVERIFY(!t.Dialog.isVisible());
    QCOMPARE(t.Prompts.Informations.size(), 1);
    // A listing's size is that of its text, not of a program.
    const QString counted = name.endsWith(".asm") ? QStringLiteral("Listing text") : QStringLiteral("Player + song data");
    QVERIFY2(t.Prompts.Informations[0].startsWith("Song compilation complete.\r\n\r\n" + counted + ": "),
             qPrintable(t.Prompts.Informations[0]));

    std::vector<std::string> args{"compile", songFile.toStdString(), "-o", fromCli.toStdString(),
                                  "--address", "50000", "--border", "2", "--transpose", "3", "--exit"};
    for (const QString& option : cliOptions) args.push_back(option.toStdString());
    std::ostringstream out, err;
    QCOMPARE(cli::Run(args, out, err), 0);

    const QByteArray written = ReadAll(fromDialog);
    QVERIFY(!written.isEmpty());
    QCOMPARE(written, ReadAll(fromCli));
    // The size reported is the one the command line reports.
    QVERIFY(QString::fromStdString(out.str()).contains(t.Prompts.Informations[0].section("\r\n\r\n", 1)));
  }

  // The output is proposed beside the song file, named after it, with the kind's extension;
  // a song without a file proposes nothing.
  void ProposesTheOutputBesideTheSong_data() {
    QTest::addColumn<QString>("songFile");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("tape") << "/music/Night Drive.kxsong" << 0 << "/music/Night Drive.tap";
    QTest::newRow("binary") << "/music/tune.v2.KXSONG" << 2 << "/music/tune.v2.bin";
    QTest::newRow("listing") << "/music/tune" << 3 << "/music/tune.asm";
    QTest::newRow("no file") << "" << 0 << "";
  }
  void ProposesTheOutputBesideTheSong() {
    QFETCH(QString, songFile);
    QFETCH(int, kind);
    QFETCH(QString, proposed);
    TDialogUnderTest t;
    t.Dialog.SetSongFile(songFile);
    t.Dialog.show();
    t.Choose("cboOutputType", kind);
    t.ClickOK();  // the scripted save dialog is cancelled
    QCOMPARE(t.Prompts.SaveDialogs.size(), 1);
    QCOMPARE(QDir::fromNativeSeparators(t.Prompts.SaveDialogs[0].InitialPath), proposed);
  }

  void CancellingTheSaveDialogKeepsTheDialogOpen() {
    TDialogUnderTest t;
    t.Dialog.show();
    t.ClickOK();  // the scripted save dialog is cancelled
    QCOMPARE(t.Prompts.SaveDialogs.size(), 1);
    QVERIFY(t.Dialog.isVisible());
    QVERIFY(t.Prompts.Informations.isEmpty());
    QVERIFY(t.Prompts.Warnings.isEmpty());
  }

  void AProgramPastTheEndOfMemoryIsRefusedAndNothingIsWritten() {
    QTemporaryDir dir;
    const QString target = dir.filePath("song.bin");
    TDialogUnderTest t;
    // The player and its data do not fit between 65300 and the end of memory.
    t.Dialog.show();
    t.Find<QLineEdit>("txtCompileAddress")->setText(QStringLiteral("65300"));
    t.Choose("cboOutputType", 2);
    t.Prompts.FilesToSave = {target};
    t.ClickOK();
    QCOMPARE(t.Prompts.Warnings.size(), 1);
    QVERIFY2(t.Prompts.Warnings[0].startsWith("The song is too large for the Spectrum's memory by "),
             qPrintable(t.Prompts.Warnings[0]));
    QVERIFY(t.Prompts.Informations.isEmpty());
    QVERIFY(t.Dialog.isVisible());
    QVERIFY(!QFile::exists(target));
  }

  void ChoicesStayBetweenShows() {
    TDialogUnderTest t;
    t.Dialog.show();
    t.Find<QLineEdit>("txtCompileAddress")->setText(QStringLiteral("40000"));
    t.Choose("cboBorder", 3);
    t.Choose("cboOutputType", 4);
    t.Choose("cboTranspose", 10);
    t.Dialog.reject();
    t.Dialog.show();
    QCOMPARE(t.Find<QLineEdit>("txtCompileAddress")->text(), QStringLiteral("40000"));
    QCOMPARE(t.Find<QComboBox>("cboBorder")->currentIndex(), 3);
    QCOMPARE(t.Find<QComboBox>("cboOutputType")->currentIndex(), 4);
    QCOMPARE(t.Find<QComboBox>("cboTranspose")->currentIndex(), 10);
  }

  void KeyboardOnly() {
    TDialogUnderTest t;
    t.Dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&t.Dialog));
    QCOMPARE(QApplication::focusWidget(), t.Find<QLineEdit>("txtCompileAddress"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), t.Find<QComboBox>("cboBorder"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // OK is the default button
    QCOMPARE(t.Prompts.SaveDialogs.size(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!t.Dialog.isVisible());
  }

  void MenuCommandOpensTheDialogForTheSongEngine() {
    test::TWindowHarness h(*test::DialogTestSong("MSD"));
    QVERIFY(h.WithDialog<TCompileDlg>("mnuCompile", [](TCompileDlg& d) {
      QCOMPARE(test::Child<QComboBox>(d, "cboEngine")->currentIndex(), 2);
    }));
  }

 private:
  std::unique_ptr<test::TTempSettings> settings_;
};

QTEST_MAIN(CompileDialogTest)
#include "CompileDialogTest.moc"
