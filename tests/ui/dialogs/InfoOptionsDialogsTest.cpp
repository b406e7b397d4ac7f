// The song information dialog (its two grids, filled without blocking the window) and
// the options dialog (loaded from and saved to the settings, applied by the window).
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include "DialogTestSong.h"
#include "support/WindowHarness.h"
#include "compile/CompiledLengths.h"
#include "ui/app/RegSettings.h"
#include "ui/app/SettingsStore.h"
#include "ui/dialogs/frmOptionsDlg.h"
#include "ui/dialogs/frmSongInfoDlg.h"

using namespace trillix;
using namespace trillix::ui;
using test::Child;

namespace {

QStringList Column(const QTableWidget& grid, int column) {
  QStringList cells;
  for (int row = 0; row < grid.rowCount(); ++row) cells << grid.item(row, column)->text();
  return cells;
}

QString Note(int value) { return QString::fromStdString(NoteName(value)); }

// Shows the dialog for the song and waits for the compiled lengths.
struct TInfoShown {
  TSongInfoDlg Dialog;
  explicit TInfoShown(const TSTSong& song) : Dialog(song) {
    QSignalSpy shown(&Dialog, &TSongInfoDlg::lengthsShown);
    Dialog.show();
    if (!shown.wait(60000)) qFatal("the compiled lengths never came");
  }
  QStringList Values() const { return Column(*Child<QTableWidget>(Dialog, "grdSongProperties"), 1); }
  QStringList Lengths() const { return Column(*Child<QTableWidget>(Dialog, "grdCompiledLength"), 1); }
};

}  // namespace

class InfoOptionsDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { settings_ = std::make_unique<test::TTempSettings>(); }

  void SongFigures() {
    auto song = test::DialogTestSong();
    song->Patterns[1].Chan1[2] = 2;  // pattern 1 is in the layout; 2 is below every other note
    song->Patterns[9].Chan1[1] = 0;  // pattern 9 is not
    TInfoShown info(*song);
    const auto* grid = Child<QTableWidget>(info.Dialog, "grdSongProperties");
    QCOMPARE(Column(*grid, 0), (QStringList{"Unique Patterns in Song", "Length of Song Layout",
                                            "Lowest note in Channel 1", "Lowest note in Channel 2",
                                            "Highest note in Channel 1", "Highest note in Channel 2"}));
    QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Property"));
    QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Value"));
    QCOMPARE(info.Values(), (QStringList{"2", "3", Note(2), Note(24), Note(21), Note(33)}));
  }

  // A loop start outside the layout (from a damaged file) plays as position 0, and says so.
  void LoopStartOutsideTheLayoutIsNoted() {
    auto song = test::DialogTestSong();
    for (const int loopStart : {1, 99}) {
      song->LoopStart = loopStart;
      TInfoShown info(*song);
      const auto* note = Child<QLabel>(info.Dialog, "lblLoopStartNote");
      QCOMPARE(note->isHidden(), loopStart == 1);
      if (loopStart == 99) {
        QCOMPARE(note->text(),
                 QStringLiteral("The loop start (99) lies outside the song layout; the song loops to position 0."));
      }
    }
  }

  void CompiledLengthsForEveryEngine() {
    const auto song = test::DialogTestSong();
    TInfoShown info(*song);
    const auto* grid = Child<QTableWidget>(info.Dialog, "grdCompiledLength");
    QCOMPARE(Column(*grid, 0), (QStringList{"Special FX", "The Music Box", "The Music Studio",
                                            "Phaser1, Digital Drums", "Phaser1, Synth Drums", "Savage"}));
    QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Tone Generator"));
    QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Length (bytes)"));
    QStringList expected(6, QStringLiteral("0"));
    for (const CompiledLength& length : CompiledLengths(*song)) {
      const int row = EngineIndexOf(length.EngineId);
      if (row >= 0) expected[row] = QString::number(length.Bytes);
    }
    QCOMPARE(info.Lengths(), expected);
    QVERIFY(info.Lengths()[1].toInt() > 0);  // The Music Box is always built
  }

  void EmptyAndRestOnlySongs() {
    auto song = test::DialogTestSong();
    song->LayoutLength = 0;
    {
      TInfoShown info(*song);
      QCOMPARE(info.Values(), (QStringList{"0", "0", "---", "---", "---", "---"}));
      QCOMPARE(info.Lengths(), QStringList(6, QStringLiteral("0")));
    }
    song->LayoutLength = 1;  // pattern 0 only, channel 2 holding rests alone
    for (int row = 1; row <= 4; ++row) song->Patterns[0].Chan2[row] = row == 2 ? kNoteRest : kNoteEmpty;
    song->Patterns[0].Chan1[1] = 101;  // C-1, below F#1 (0)
    song->Patterns[0].Chan1[2] = 0;
    TInfoShown info(*song);
    QCOMPARE(info.Values(), (QStringList{"1", "1", "C-1", "R--", Note(16), "---"}));
  }

  void ShowingDoesNotWaitForTheLengths() {
    auto song = test::DialogTestSong();
    TSongInfoDlg dialog(*song);
    QSignalSpy shown(&dialog, &TSongInfoDlg::lengthsShown);
    dialog.show();
    if (dialog.LengthsPending()) {
      QCOMPARE(Column(*Child<QTableWidget>(dialog, "grdCompiledLength"), 1), QStringList(6, QStringLiteral("...")));
    }
    QVERIFY(shown.count() == 1 || shown.wait(60000));
    QVERIFY(!dialog.LengthsPending());
    QVERIFY(QApplication::overrideCursor() == nullptr);

    // Showing again before the figures come replaces them; only the last show's arrive.
    shown.clear();
    dialog.hide();
    dialog.show();
    dialog.hide();
    dialog.show();
    QVERIFY(shown.wait(60000));
    QTest::qWait(50);
    QCOMPARE(shown.count(), 1);
    QVERIFY(QApplication::overrideCursor() == nullptr);
  }

  void OptionsLoadSaveAndApply() {
    OpenSettings()->setValue("Options/PatternRowHex", 1);
    OpenSettings()->setValue("Options/NoteKeyLayout", "qwertz");
    test::TWindowHarness h(*test::DialogTestSong());
    QVERIFY(h.WithDialog<TOptionsDlg>("mnuOptions", [](TOptionsDlg& d) {
      QVERIFY(!Child<QCheckBox>(d, "chkSongLayoutColNumbers")->isChecked());
      QVERIFY(Child<QRadioButton>(d, "optPatternRowHex")->isChecked());
      QCOMPARE(Child<QComboBox>(d, "cboNoteKeyLayout")->currentData().toString(), QStringLiteral("qwertz"));
      QCOMPARE(Child<QComboBox>(d, "cboTiming")->currentData().toString(), QStringLiteral("48k"));
      QCOMPARE(Child<QComboBox>(d, "cboSound")->currentData().toString(), QStringLiteral("band-limited"));
      Child<QCheckBox>(d, "chkSongLayoutColNumbers")->setChecked(true);
      Child<QRadioButton>(d, "optPatternRowDec")->setChecked(true);
      auto* keys = Child<QComboBox>(d, "cboNoteKeyLayout");
      keys->setCurrentIndex(keys->findData(QStringLiteral("scancode")));
      auto* timing = Child<QComboBox>(d, "cboTiming");
      timing->setCurrentIndex(timing->findData(QStringLiteral("ideal")));
      auto* theme = Child<QComboBox>(d, "cboTheme");
      theme->setCurrentIndex(theme->findData(QStringLiteral("dark")));
      auto* sound = Child<QComboBox>(d, "cboSound");
      sound->setCurrentIndex(sound->findData(QStringLiteral("classic")));
      d.accept();
    }));
    QVERIFY(h.Window->Settings().ShowLayoutColNumbers());
    QVERIFY(!h.Window->Settings().PatternRowHex());
    const auto stored = OpenSettings();
    QCOMPARE(stored->value("Options/ShowLayoutColNumbers").toInt(), 1);
    QCOMPARE(stored->value("Options/PatternRowHex").toInt(), 0);
    QCOMPARE(stored->value("Options/NoteKeyLayout").toString(), QStringLiteral("scancode"));
    QCOMPARE(stored->value("Options/Timing").toString(), QStringLiteral("ideal"));
    QCOMPARE(stored->value("Options/Theme").toString(), QStringLiteral("dark"));
    QCOMPARE(stored->value("Options/Sound").toString(), QStringLiteral("classic"));
    QVERIFY(QApplication::palette().color(QPalette::Window).lightness() < 80);

    // Cancel keeps what was stored; the system theme comes back with "system".
    QVERIFY(h.WithDialog<TOptionsDlg>("mnuOptions", [](TOptionsDlg& d) {
      Child<QCheckBox>(d, "chkSongLayoutColNumbers")->setChecked(false);
      d.reject();
    }));
    QVERIFY(h.Window->Settings().ShowLayoutColNumbers());
    QVERIFY(h.WithDialog<TOptionsDlg>("mnuOptions", [](TOptionsDlg& d) {
      auto* theme = Child<QComboBox>(d, "cboTheme");
      theme->setCurrentIndex(theme->findData(QStringLiteral("system")));
      d.accept();
    }));
    QVERIFY(QApplication::palette().color(QPalette::Window).lightness() > 80);
  }

  void MenuCommandsAreEnabled() {
    test::TWindowHarness h(*test::DialogTestSong());
    QVERIFY(h.Action("mnuSongInfo")->isEnabled());
    QVERIFY(h.Action("mnuOptions")->isEnabled());
    QVERIFY(h.WithDialog<TSongInfoDlg>("mnuSongInfo", [](TSongInfoDlg& d) {
      QSignalSpy shown(&d, &TSongInfoDlg::lengthsShown);
      QVERIFY(!d.LengthsPending() || shown.wait(60000));
    }));
  }

 private:
  std::unique_ptr<test::TTempSettings> settings_;
};

QTEST_MAIN(InfoOptionsDialogsTest)
#include "InfoOptionsDialogsTest.moc"
