// The WAV export dialog: its state on every show, the files it writes (the same as
// `trillix-cli render` writes), the seconds box, Abort and closing during an export
// (a valid file with what was recorded), Cancel (no file), the sound file's format, rate
// and stems, remembered between uses, and a file that cannot be created.
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>
#include <sstream>

#include "DialogTestSong.h"
#include "support/SoundFileContents.h"
#include "support/UiTestSupport.h"
#include "cli/Cli.h"
#include "ui/app/RegSettings.h"
#include "ui/dialogs/frmExportWavDlg.h"

using namespace trillix;
using namespace trillix::ui;
using test::TScriptedPrompts;

namespace {

constexpr int kExportTimeoutMs = 120000;

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

quint32 U32(const QByteArray& bytes, int at) {
  return quint32(quint8(bytes[at])) | quint32(quint8(bytes[at + 1])) << 8 | quint32(quint8(bytes[at + 2])) << 16 |
         quint32(quint8(bytes[at + 3])) << 24;
}

// A complete file: the header's two sizes agree with the file's length.
void VerifyComplete(const QByteArray& wav) {
  QVERIFY(wav.size() >= 44);
  QVERIFY(wav.startsWith("RIFF"));
  QCOMPARE(wav.mid(36, 4), QByteArray("data"));
  QCOMPARE(U32(wav, 40), quint32(wav.size() - 44));
  QCOMPARE(U32(wav, 4), quint32(wav.size() - 8));
}

struct TDialogUnderTest {
  std::unique_ptr<TSTSong> Song = test::DialogTestSong();
  TScriptedPrompts Prompts;
  TExportWavDlg Dialog{*Song, Prompts};

  template <typename T>
  T* Find(const char* name) {
    T* found = Dialog.findChild<T*>(QLatin1String(name));
    if (found == nullptr) qFatal("no child named %s", name);
    return found;
  }
  void RecordSeconds(const QString& seconds) {
    Find<QRadioButton>("optLoop")->setChecked(true);
    Find<QLineEdit>("txtWavSecs")->setText(seconds);
  }
  void Export(const QString& target) {
    Prompts.FilesToSave = {target};
    Find<QPushButton>("cmdOK")->click();
  }
  bool WaitForEnd() {
    QSignalSpy finished(&Dialog, &TExportWavDlg::exportFinished);
    return finished.wait(kExportTimeoutMs);
  }
};

QByteArray RenderWithCli(const QString& song, const QString& target, const std::vector<std::string>& options) {
  std::vector<std::string> args{"render", song.toStdString(), "-o", target.toStdString(), "--timing", "ideal"};
  args.insert(args.end(), options.begin(), options.end());
  std::ostringstream out, err;
  if (cli::Run(args, out, err) != 0) qWarning("render failed: %s", err.str().c_str());
  return ReadAll(target);
}

}  // namespace

class ExportWavDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    settings_ = std::make_unique<test::TTempSettings>();
    // Whole seconds are whole frames only at the ideal 50 frames a second.
    TRegSettings options;
    options.SetTiming(QStringLiteral("ideal"));
    options.Save();
  }

  void EveryShowStartsFresh() {
    TDialogUnderTest t;
    t.RecordSeconds(QStringLiteral("7"));
    t.Dialog.show();
    QVERIFY(t.Find<QRadioButton>("optNoLoop")->isChecked());
    QCOMPARE(t.Find<QLineEdit>("txtWavSecs")->text(), QStringLiteral("120"));
    QCOMPARE(t.Find<QProgressBar>("pbrExport")->value(), 0);
    QCOMPARE(t.Find<QPushButton>("cmdOK")->text(), QStringLiteral("OK"));
    QVERIFY(t.Find<QPushButton>("cmdCancel")->isEnabled());
  }

  void WritesTheSameFilesAsTheCommandLine_data() {
    QTest::addColumn<QString>("seconds");  // empty: one pass
    QTest::addColumn<QStringList>("cliOptions");
    QTest::newRow("one pass") << QString() << QStringList{};
    QTest::newRow("one second") << "1" << QStringList{"--seconds", "1"};
  }
  void WritesTheSameFilesAsTheCommandLine() {
    QFETCH(QString, seconds);
    QFETCH(QStringList, cliOptions);
    QTemporaryDir dir;
    TDialogUnderTest t;
    const QString songFile = dir.filePath("song.kxsong");
    QVERIFY(t.Song->SaveToFile(songFile.toStdString()));
    t.Dialog.show();
    if (!seconds.isEmpty()) t.RecordSeconds(seconds);
    t.Export(dir.filePath("dialog.wav"));
    QCOMPARE(t.Find<QPushButton>("cmdOK")->text(), QStringLiteral("Abort"));
    QVERIFY(!t.Find<QPushButton>("cmdCancel")->isEnabled());
    QVERIFY(t.WaitForEnd());

    QCOMPARE(t.Prompts.SaveDialogs.size(), 1);
    QCOMPARE(t.Prompts.SaveDialogs[0].Title, QStringLiteral("Save WAV File"));
    QCOMPARE(t.Prompts.SaveDialogs[0].Filter, QStringLiteral("Windows Audio File (wav)|*.wav|All Files|*"));
    QCOMPARE(t.Prompts.SaveDialogs[0].DefaultSuffix, QStringLiteral("wav"));
    QVERIFY(t.Prompts.Warnings.isEmpty());
    QCOMPARE(t.Find<QPushButton>("cmdOK")->text(), QStringLiteral("OK"));
    QVERIFY(t.Find<QPushButton>("cmdCancel")->isEnabled());
    const auto* progress = t.Find<QProgressBar>("pbrExport");
    QCOMPARE(progress->value(), progress->maximum());
    if (seconds.isEmpty()) QCOMPARE(progress->maximum(), t.Song->LayoutLength);

    std::vector<std::string> options;
    for (const QString& option : cliOptions) options.push_back(option.toStdString());
    const QByteArray written = ReadAll(dir.filePath("dialog.wav"));
    VerifyComplete(written);
    QCOMPARE(written, RenderWithCli(songFile, dir.filePath("cli.wav"), options));
  }

  void SecondsBox_data() {
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<int>("dataBytes");
    QTest::newRow("one") << "1" << 44100;
    QTest::newRow("negative") << "-2" << 2 * 44100;
  }
  void SecondsBox() {
    QFETCH(QString, seconds);
    QFETCH(int, dataBytes);
    QTemporaryDir dir;
    TDialogUnderTest t;
    t.Dialog.show();
    t.RecordSeconds(seconds);
    t.Export(dir.filePath("out.wav"));
    QVERIFY(t.WaitForEnd());
    const QByteArray written = ReadAll(dir.filePath("out.wav"));
    VerifyComplete(written);
    QCOMPARE(written.size(), 44 + dataBytes);
  }

  void ProposesTheFileBesideTheSong() {
    TDialogUnderTest t;
    t.Dialog.SetSongFile(QStringLiteral("/music/Night Drive.kxsong"));
    t.Dialog.show();
    t.Find<QPushButton>("cmdOK")->click();  // the scripted save dialog is cancelled
    QCOMPARE(t.Prompts.SaveDialogs.size(), 1);
    QCOMPARE(QDir::fromNativeSeparators(t.Prompts.SaveDialogs[0].InitialPath), QStringLiteral("/music/Night Drive.wav"));
  }

  // A length that records nothing is refused before a file is chosen: no empty file is
  // written and the box is ready for a new number.
  void SecondsThatRecordNothingAreRefused_data() {
    QTest::addColumn<QString>("seconds");
    QTest::newRow("zero") << "0";
    QTest::newRow("not a number") << "two";
    QTest::newRow("minutes and seconds") << "2:30";
  }
  void SecondsThatRecordNothingAreRefused() {
    QFETCH(QString, seconds);
    QTemporaryDir dir;
    TDialogUnderTest t;
    t.Dialog.show();
    t.RecordSeconds(seconds);
    t.Export(dir.filePath("out.wav"));
    QVERIFY(!t.Dialog.Exporting());
    QCOMPARE(t.Prompts.Warnings.size(), 1);
    QVERIFY(t.Prompts.Warnings[0].contains("whole number"));
    QVERIFY2(t.Prompts.FilesToSave.size() == 1, "no file was asked for");
    QVERIFY(!QFileInfo::exists(dir.filePath("out.wav")));
  }

  // Abort, and closing the dialog, both end the export with what it has recorded.
  void StoppingEarlyKeepsAValidFile_data() {
    QTest::addColumn<bool>("byClosing");
    QTest::newRow("Abort") << false;
    QTest::newRow("closing the dialog") << true;
  }
  void StoppingEarlyKeepsAValidFile() {
    QFETCH(bool, byClosing);
    QTemporaryDir dir;
    TDialogUnderTest t;
    t.Dialog.show();
    t.RecordSeconds(QStringLiteral("5000"));
    t.Export(dir.filePath("long.wav"));
    QSignalSpy finished(&t.Dialog, &TExportWavDlg::exportFinished);
    const auto* progress = t.Find<QProgressBar>("pbrExport");
    QTRY_VERIFY_WITH_TIMEOUT(progress->value() > 0, kExportTimeoutMs);  // the editor keeps running meanwhile
    if (byClosing) {
      t.Dialog.reject();
    } else {
      t.Find<QPushButton>("cmdOK")->click();
      QCOMPARE(progress->value(), 0);
    }
    QVERIFY(finished.wait(kExportTimeoutMs));
    const QByteArray written = ReadAll(dir.filePath("long.wav"));
    VerifyComplete(written);
    QVERIFY(written.size() > 44);
    QVERIFY(written.size() < 44 + 5000 * 44100);
    QCOMPARE((written.size() - 44) % 882, 0);
    QVERIFY(t.Prompts.Warnings.isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"long.wav"});  // no temporary left behind
  }

  // The editor ending during an export (closed, or ended by a signal) destroys the dialog:
  // no file is left that would look like a complete recording.
  void EndingTheEditorLeavesNoFile() {
    QTemporaryDir dir;
    auto song = test::DialogTestSong();
    TScriptedPrompts prompts;
    auto dialog = std::make_unique<TExportWavDlg>(*song, prompts);
    dialog->show();
    dialog->findChild<QRadioButton*>(QStringLiteral("optLoop"))->setChecked(true);
    dialog->findChild<QLineEdit*>(QStringLiteral("txtWavSecs"))->setText(QStringLiteral("5000"));
    prompts.FilesToSave = {dir.filePath("long.wav")};
    dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    const auto* progress = dialog->findChild<QProgressBar*>(QStringLiteral("pbrExport"));
    QTRY_VERIFY_WITH_TIMEOUT(progress->value() > 0, kExportTimeoutMs);
    dialog.reset();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{});
  }

  void FileThatCannotBeCreated() {
    QTemporaryDir dir;
    TDialogUnderTest t;
    t.Dialog.show();
    t.Export(dir.filePath("missing/out.wav"));
    QVERIFY(t.WaitForEnd());
    QCOMPARE(t.Prompts.Warnings,
             QStringList{"Unable to create output file. The file may be in use, or the target directory may be "
                         "read only."});
    QVERIFY(!QFile::exists(dir.filePath("missing/out.wav")));
    QCOMPARE(t.Find<QPushButton>("cmdOK")->text(), QStringLiteral("OK"));
  }

  // The first use offers the classic 8-bit WAV; a band-limited format, its rate and one
  // file per channel are written as chosen, said to be where they are, and offered again.
  void TheChosenSoundFileIsWrittenAndRemembered() {
    QTemporaryDir dir;
    {
      TDialogUnderTest t;
      t.Dialog.show();
      QCOMPARE(t.Find<QComboBox>("cboFormat")->currentText(), QStringLiteral("8-bit, classic"));
      QCOMPARE(t.Find<QComboBox>("cboRate")->count(), 1);
      QVERIFY(!t.Find<QCheckBox>("chkStems")->isChecked());
      t.Find<QComboBox>("cboFormat")->setCurrentText(QStringLiteral("FLAC"));
      t.Find<QComboBox>("cboRate")->setCurrentText(QStringLiteral("48000 Hz"));
      t.RecordSeconds(QStringLiteral("1"));
      t.Export(dir.filePath("song.flac"));
      QVERIFY(t.WaitForEnd());
      QCOMPARE(t.Prompts.SaveDialogs[0].DefaultSuffix, QStringLiteral("flac"));
      QCOMPARE(t.Prompts.SaveDialogs[0].Filter, QStringLiteral("FLAC (flac)|*.flac|All Files|*"));
      const auto flac = audio_test::SoundFileContents::Read(dir.filePath("song.flac").toStdString());
      QCOMPARE(flac.rate, 48000);
      QCOMPARE(flac.major, SF_FORMAT_FLAC);
      QCOMPARE(flac.samples.size(), std::size_t{48000});
      QCOMPARE(t.Find<QLabel>("lblFinished")->text(), QStringLiteral("Finished: written to %1.").arg(dir.filePath("song.flac")));
    }
    TDialogUnderTest t;
    t.Dialog.show();
    QCOMPARE(t.Find<QComboBox>("cboFormat")->currentText(), QStringLiteral("FLAC"));
    QCOMPARE(t.Find<QComboBox>("cboRate")->currentText(), QStringLiteral("48000 Hz"));
    QVERIFY(t.Find<QLabel>("lblFinished")->text().isEmpty());
    t.Find<QCheckBox>("chkStems")->setChecked(true);
    t.Find<QComboBox>("cboFormat")->setCurrentText(QStringLiteral("WAV, 16-bit"));
    QCOMPARE(t.Find<QComboBox>("cboRate")->currentText(), QStringLiteral("48000 Hz"));  // kept: WAV takes it
    t.RecordSeconds(QStringLiteral("1"));
    t.Export(dir.filePath("parts.wav"));
    QVERIFY(t.WaitForEnd());
    QVERIFY(t.Prompts.Warnings.isEmpty());
    for (const char* stem : {"parts-1.wav", "parts-2.wav", "parts-d.wav"}) {
      const auto wav = audio_test::SoundFileContents::Read(dir.filePath(QLatin1String(stem)).toStdString());
      QCOMPARE(wav.subtype, SF_FORMAT_PCM_16);
      QCOMPARE(wav.samples.size(), std::size_t{48000});
    }
    QVERIFY(!QFile::exists(dir.filePath("parts.wav")));
    QVERIFY(t.Find<QLabel>("lblFinished")->text().endsWith(QStringLiteral("parts-2.wav and %1.").arg(dir.filePath("parts-d.wav"))));
    // Back to the classic file for the tests that follow.
    t.Find<QCheckBox>("chkStems")->setChecked(false);
    t.Find<QComboBox>("cboFormat")->setCurrentIndex(0);
    t.Export(dir.filePath("classic.wav"));
    QVERIFY(t.WaitForEnd());
  }

  // Cancel ends an export leaving no file and no temporary behind, of one file or of
  // the stems already written.
  void CancelLeavesNoFile_data() {
    QTest::addColumn<bool>("stems");
    QTest::newRow("one file") << false;
    QTest::newRow("one file per channel") << true;
  }
  void CancelLeavesNoFile() {
    QFETCH(bool, stems);
    QTemporaryDir dir;
    TDialogUnderTest t;
    t.Dialog.show();
    t.Find<QCheckBox>("chkStems")->setChecked(stems);
    t.RecordSeconds(QStringLiteral("5000"));
    t.Export(dir.filePath("long.wav"));
    QSignalSpy finished(&t.Dialog, &TExportWavDlg::exportFinished);
    auto* cancel = t.Find<QPushButton>("cmdDiscard");
    QVERIFY(cancel->isVisible());
    const auto* progress = t.Find<QProgressBar>("pbrExport");
    // With stems, well into the second file.
    QTRY_VERIFY_WITH_TIMEOUT(progress->value() > progress->maximum() / (stems ? 2 : 100), kExportTimeoutMs);
    cancel->click();
    QVERIFY(finished.wait(kExportTimeoutMs));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{});
    QCOMPARE(t.Find<QLabel>("lblFinished")->text(), QStringLiteral("Cancelled: no file was written."));
    QVERIFY(!cancel->isVisible());
    t.Find<QCheckBox>("chkStems")->setChecked(false);
    t.RecordSeconds(QStringLiteral("1"));
    t.Export(dir.filePath("short.wav"));  // remembers one file again for the tests that follow
    QVERIFY(t.WaitForEnd());
  }

  void CancellingTheSaveDialogStartsNothing() {
    TDialogUnderTest t;
    t.Dialog.show();
    t.Find<QPushButton>("cmdOK")->click();
    QVERIFY(!t.Dialog.Exporting());
    QCOMPARE(t.Find<QPushButton>("cmdOK")->text(), QStringLiteral("OK"));
  }

 private:
  std::unique_ptr<test::TTempSettings> settings_;
};

QTEST_MAIN(ExportWavDialogTest)
#include "ExportWavDialogTest.moc"
