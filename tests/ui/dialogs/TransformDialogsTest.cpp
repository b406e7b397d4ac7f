// The pattern and song transformations as the Edit menu offers them: each dialog's
// presets and warnings, the questions of Expand and Shrink, and the change each OK makes
// to the song (one step of the window's history, which marks the song modified).
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QtTest>

#include "DialogTestSong.h"
#include "support/WindowHarness.h"
#include "ui/dialogs/frmAdjustSongTempoDlg.h"
#include "ui/dialogs/frmCopyPatternDlg.h"
#include "ui/dialogs/frmPatternAppendDlg.h"
#include "ui/dialogs/frmSwapChannelsDlg.h"
#include "ui/dialogs/frmTransposePatternDlg.h"
#include "ui/dialogs/frmTransposeSongDlg.h"

using namespace trillix;
using namespace trillix::ui;
using test::Child;
using test::TWindowHarness;

namespace {

const QString kExpandQuestion = QStringLiteral(
    "Expanding this pattern would cause it to exceed the maximum pattern length of 126 rows.\r\n\r\nContinue "
    "anyway?");
const QString kShrinkQuestion =
    QStringLiteral("Shrinking this pattern would cause notes to be lost.\r\n\r\nContinue anyway?");

// A pattern of `length` rows with a note on every row.
void FillPattern(TSTSong& song, int pattern, int length) {
  TPattern& p = song.Patterns[static_cast<std::size_t>(pattern)];
  p.Length = length;
  for (int row = 1; row <= length; ++row) p.Chan1[row] = static_cast<std::uint8_t>(row % 40);
}

// Every line of a shown warning is inside the dialog: none is cut off.
bool WholeWarningShown(const QLabel& warning) {
  return warning.isVisible() && warning.height() >= warning.heightForWidth(warning.width()) &&
         warning.geometry().bottom() <= warning.parentWidget()->rect().bottom();
}

}  // namespace

class TransformDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { settings_ = std::make_unique<test::TTempSettings>(); }

  void EveryCommandIsEnabled() {
    TWindowHarness h(*test::DialogTestSong());
    for (const char* name : {"mnuPatternCopy", "mnuPatternTranspose", "mnuPatternSwapChannels", "mnuPatternAppend",
                             "mnuPatternExpand2", "mnuPatternExpand3", "mnuPatternShrink2", "mnuPatternShrink3",
                             "mnuSongTranspose", "mnuSongAdjustTempo", "mnuCompile", "mnuExportWav"}) {
      QVERIFY2(h.Action(name)->isEnabled(), name);
    }
  }

  void CopyPattern() {
    auto song = test::DialogTestSong();
    song->Patterns[2].Chan1[1] = 5;  // pattern 2 holds data; 3 is the first empty one
    song->Patterns[1].Name = "verse";
    TWindowHarness h(*song);
    h.Window->SetPatternNumber(1);
    QVERIFY(h.WithDialog<TCopyPatternDlg>("mnuPatternCopy", [](TCopyPatternDlg& d) {
      QCOMPARE(Child<QSpinBox>(d, "udnSource")->value(), 1);
      QCOMPARE(Child<QSpinBox>(d, "udnDest")->value(), 3);
      auto* overwrite = Child<QLabel>(d, "lblOverwriteMsg");
      QVERIFY(!overwrite->isVisible());
      Child<QSpinBox>(d, "udnDest")->setValue(2);
      QVERIFY(overwrite->isVisible());
      QCOMPARE(overwrite->text(), QStringLiteral("The destination pattern, 2, already contains data which will be "
                                                 "overwritten if you select OK."));
      Child<QCheckBox>(d, "chkChan2")->setChecked(false);
      d.accept();
    }));
    QCOMPARE(h.Window->PatternNumber(), 2);
    QCOMPARE(h.Pattern(2).Name, std::string("verse"));
    QCOMPARE(h.Pattern(2).Length, 3);
    QCOMPARE(int(h.Pattern(2).Chan1[1]), 19);
    QCOMPARE(int(h.Pattern(2).Chan2[1]), int(kNoteEmpty));
    QVERIFY(h.Window->Modified());

    // Cancel changes nothing.
    h.Window->SetModified(false);
    QVERIFY(h.WithDialog<TCopyPatternDlg>("mnuPatternCopy", [](TCopyPatternDlg& d) { d.reject(); }));
    QVERIFY(!h.Window->Modified());
  }

  void TransposePattern() {
    auto song = test::DialogTestSong();
    song->Patterns[1].Chan1[1] = 45;  // +12 takes it beyond The Music Box's highest note
    TWindowHarness h(*song);
    QVERIFY(h.WithDialog<TTransposePatternDlg>("mnuPatternTranspose", [](TTransposePatternDlg& d) {
      auto* warning = Child<QLabel>(d, "lblRangeErrorMsg");
      auto* shift = Child<QComboBox>(d, "cboTranspose");
      QCOMPARE(shift->currentText(), QStringLiteral("None"));
      shift->setCurrentIndex(24);
      QVERIFY(!warning->isVisible());  // pattern 0 stays in range
      Child<QSpinBox>(d, "udnPatternNum")->setValue(1);
      QTRY_VERIFY(WholeWarningShown(*warning));
      shift->setCurrentIndex(13);
      QVERIFY(!warning->isVisible());
      shift->setCurrentIndex(24);
      d.accept();
    }));
    QCOMPARE(int(h.Pattern(1).Chan1[1]), int(kNoteRest));
    QCOMPARE(int(h.Pattern(1).Chan2[1]), 43);
    QCOMPARE(int(h.Pattern(0).Chan1[1]), 12);  // the other pattern is untouched
    QVERIFY(h.Window->Modified());

    // The next show starts from "None" with the warning hidden.
    QVERIFY(h.WithDialog<TTransposePatternDlg>("mnuPatternTranspose", [](TTransposePatternDlg& d) {
      QCOMPARE(Child<QComboBox>(d, "cboTranspose")->currentIndex(), 12);
      QVERIFY(!Child<QLabel>(d, "lblRangeErrorMsg")->isVisible());
    }));
  }

  void TransposeSong() {
    auto song = test::DialogTestSong();
    song->Patterns[1].Chan2[3] = 50;
    TWindowHarness h(*song);
    QVERIFY(h.WithDialog<TTransposeSongDlg>("mnuSongTranspose", [](TTransposeSongDlg& d) {
      auto* warning = Child<QLabel>(d, "lblRangeErrorMsg");
      Child<QComboBox>(d, "cboTranspose")->setCurrentIndex(14);
      QVERIFY(!warning->isVisible());
      Child<QComboBox>(d, "cboTranspose")->setCurrentIndex(15);
      QTRY_VERIFY(WholeWarningShown(*warning));
      QCOMPARE(warning->text(), QStringLiteral("Transposing the song by this much will cause one or more notes to "
                                               "fall outside of the supported range. These notes will be replaced "
                                               "by rests."));
      d.accept();
    }));
    QCOMPARE(int(h.Pattern(0).Chan1[1]), 15);
    QCOMPARE(int(h.Pattern(1).Chan1[1]), 22);
    QCOMPARE(int(h.Pattern(1).Chan2[3]), int(kNoteRest));
  }

  void SwapChannels() {
    TWindowHarness h(*test::DialogTestSong());
    h.Window->SetPatternNumber(1);
    QVERIFY(h.WithDialog<TSwapChannelsDlg>("mnuPatternSwapChannels", [](TSwapChannelsDlg& d) {
      QCOMPARE(Child<QSpinBox>(d, "udnPatternNum")->value(), 1);
      d.accept();
    }));
    QCOMPARE(int(h.Pattern(1).Chan1[1]), 31);
    QCOMPARE(int(h.Pattern(1).Chan2[1]), 19);
    QCOMPARE(int(h.Pattern(0).Chan1[1]), 12);

    // The whole swap is one step of the history.
    h.Action("mnuEditUndo")->trigger();
    QCOMPARE(int(h.Pattern(1).Chan1[1]), 19);
    QCOMPARE(int(h.Pattern(1).Chan2[1]), 31);
    QCOMPARE(int(h.Pattern(1).Chan1[3]), 21);
  }

  void AppendPatterns() {
    auto song = test::DialogTestSong();
    FillPattern(*song, 5, 30);
    FillPattern(*song, 6, 100);
    TWindowHarness h(*song);
    h.Window->SetPatternNumber(5);
    QVERIFY(h.WithDialog<TPatternAppendDlg>("mnuPatternAppend", [](TPatternAppendDlg& d) {
      QCOMPARE(Child<QSpinBox>(d, "udnPatternNum")->value(), 5);
      QCOMPARE(Child<QSpinBox>(d, "udnPattern2Num")->value(), 5);
      QCOMPARE(Child<QLabel>(d, "lblP1Length")->text(), QStringLiteral("(Length: 30)"));
      QVERIFY(!Child<QLabel>(d, "lblLengthErrorMsg")->isVisible());
      Child<QSpinBox>(d, "udnPattern2Num")->setValue(6);
      QCOMPARE(Child<QLabel>(d, "lblP2Length")->text(), QStringLiteral("(Length: 100)"));
      QVERIFY(Child<QLabel>(d, "lblLengthErrorMsg")->isVisible());
      d.accept();
    }));
    QCOMPARE(h.Pattern(5).Length, 126);
    QCOMPARE(int(h.Pattern(5).Chan1[31]), 1);
  }

  void AdjustSongTempo() {
    auto song = test::DialogTestSong();
    song->Patterns[0].Tempo = 14;
    song->Patterns[1].Tempo = 18;
    TWindowHarness h(*song);
    QVERIFY(h.WithDialog<TAdjustSongTempoDlg>("mnuSongAdjustTempo", [](TAdjustSongTempoDlg& d) {
      auto* adjust = Child<QComboBox>(d, "cboAdjust");
      QCOMPARE(adjust->count(), 21);
      QCOMPARE(adjust->itemText(0), QStringLiteral("-10"));
      QCOMPARE(adjust->currentText(), QStringLiteral("None"));
      QCOMPARE(adjust->itemText(20), QStringLiteral("+10"));
      adjust->setCurrentText(QStringLiteral("+2"));
      QVERIFY(!Child<QLabel>(d, "lblRangeErrorMsg")->isVisible());
      adjust->setCurrentText(QStringLiteral("+5"));
      QTRY_VERIFY(WholeWarningShown(*Child<QLabel>(d, "lblRangeErrorMsg")));
      d.accept();
    }));
    QCOMPARE(h.Pattern(0).Tempo, 19);
    QCOMPARE(h.Pattern(1).Tempo, 20);
    h.Action("mnuEditUndo")->trigger();  // every pattern's tempo comes back in one step
    QCOMPARE(h.Pattern(0).Tempo, 14);
    QCOMPARE(h.Pattern(1).Tempo, 18);
  }

  // Expand and shrink act on the current pattern, asking first when rows or notes go.
  void ExpandAndShrink_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("drumOnly");  // only a drum hit on row 2 instead of notes on every row
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("lengthAfterOk");
    QTest::newRow("x2 of 64 rows") << "mnuPatternExpand2" << 64 << false << kExpandQuestion << 126;
    QTest::newRow("x2 of 63 rows") << "mnuPatternExpand2" << 63 << false << QString() << 126;
    QTest::newRow("x3 of 43 rows") << "mnuPatternExpand3" << 43 << false
                                   << QString(kExpandQuestion).replace("pattern would", "pattern x3 would") << 126;
    QTest::newRow("x3 of 42 rows") << "mnuPatternExpand3" << 42 << false << QString() << 126;
    QTest::newRow("/2 losing notes") << "mnuPatternShrink2" << 5 << false << kShrinkQuestion << 2;
    QTest::newRow("/2 losing a drum") << "mnuPatternShrink2" << 4 << true << QString() << 2;
    QTest::newRow("/3 of 2 rows") << "mnuPatternShrink3" << 2 << false << QString() << 2;
  }
  void ExpandAndShrink() {
    QFETCH(QString, command);
    QFETCH(int, length);
    QFETCH(bool, drumOnly);
    QFETCH(QString, question);
    QFETCH(int, lengthAfterOk);
    auto song = test::DialogTestSong();
    if (drumOnly) {
      song->Patterns[7].Length = length;
      song->Patterns[7].Drum[2] = 130;
    } else {
      FillPattern(*song, 7, length);
    }
    TWindowHarness h(*song);
    h.Window->SetPatternNumber(7);
    const QByteArray action = command.toLatin1();

    if (!question.isEmpty()) {
      h.Prompts->OkAnswers = {false};
      h.Action(action.constData())->trigger();
      QCOMPARE(h.Prompts->Questions, QStringList{question});
      QCOMPARE(h.Pattern(7).Length, length);
      QVERIFY(!h.Window->Modified());
      h.Prompts->OkAnswers = {true};
    }
    h.Action(action.constData())->trigger();
    QCOMPARE(h.Prompts->Questions.size(), question.isEmpty() ? 0 : 2);
    QCOMPARE(h.Pattern(7).Length, lengthAfterOk);
    QCOMPARE(h.Window->Modified(), lengthAfterOk != length);
  }

 private:
  std::unique_ptr<test::TTempSettings> settings_;
};

QTEST_MAIN(TransformDialogsTest)
#include "TransformDialogsTest.moc"
