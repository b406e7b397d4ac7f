// The Savage ornament editor as a user drives it: the grid's keys, the Looped box, the
// changes it commits, and Test playing on its own thread.
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>
#include <memory>

#include "editing/EditHost.h"
#include "song/STSong.h"
#include "support/RecordingAudio.h"
#include "ui/engine_panels/SavageOrnamentEditor.h"

using namespace trillix;
using namespace trillix::ui;

namespace {

// The editor with a host that records the steps it commits.
struct TEditorUnderTest : TEditHost {
  std::unique_ptr<TSTSong> Edited = std::make_unique<TSTSong>();
  TRecordingAudio Output{std::chrono::milliseconds(1)};
  QStringList Commits;
  bool Playing = false;
  std::unique_ptr<TSavageOrnamentEditor> Editor;

  TEditorUnderTest() {
    Editor = std::make_unique<TSavageOrnamentEditor>(*this, &Output);
    Editor->show();
  }
  const TSTSong& Song() const override { return *Edited; }
  void CommitSongChange(const QString& text, const std::function<void(TSTSong&)>& change, int) override {
    Commits << text;
    change(*Edited);
  }
  bool Stopped() const override { return !Playing; }
  template <typename T>
  T* Find(const char* name) const {
    T* found = Editor->findChild<T*>(QLatin1String(name));
    if (found == nullptr) qFatal("no child named %s", name);
    return found;
  }
  QTableWidget* Grid() const { return Find<QTableWidget>("grdSVGOrnEdit"); }
  void Select(int ornament, int column) const {
    Find<QSpinBox>("udnSvgOrnament")->setValue(ornament);
    Grid()->setCurrentCell(0, column);
  }
  void Keys(const QString& text) const { QTest::keyClicks(Grid(), text); }
  void Key(Qt::Key key) const { QTest::keyClick(Grid(), key); }
  QStringList Cells(int count) const {
    QStringList cells;
    for (int c = 0; c < count; ++c) cells << Grid()->item(0, c)->text();
    return cells;
  }
  bool Looped() const { return Find<QCheckBox>("chkOrnLooped")->isChecked(); }
  const TSvgOrnament& Ornament(int number) const { return Edited->SvgOrnaments[static_cast<std::size_t>(number)]; }
};

}  // namespace

class TOrnamentEditorTest : public QObject {
  Q_OBJECT

 private slots:
  void ShowsTheClearedSongsOrnaments() {
    TEditorUnderTest t;
    t.Select(1, 0);
    QCOMPARE(t.Cells(4), (QStringList{"0", "4", "7", "..."}));
    QVERIFY(t.Looped());
    t.Select(2, 0);
    QCOMPARE(t.Cells(5), (QStringList{"12", "0", "12", "12", "..."}));
    QVERIFY(!t.Looped());
    t.Select(3, 0);
    QCOMPARE(t.Cells(1), QStringList{"..."});
    QVERIFY(t.Looped());
    QCOMPARE(t.Grid()->columnCount(), 255);
  }

  void InUseFollowsTheSong() {
    TEditorUnderTest t;
    t.Select(5, 0);
    QVERIFY(!t.Find<QCheckBox>("chkSavageOrnInUse")->isChecked());
    t.Edited->SvgFx[0].Orn2[3] = 5;
    t.Find<QCheckBox>("chkSavageOrnInUse")->click();  // a click shows the fact again
    QVERIFY(t.Find<QCheckBox>("chkSavageOrnInUse")->isChecked());
  }

  void UncheckingLoopedClearsTheLastValuesBit() {
    TEditorUnderTest t;
    t.Select(1, 0);
    t.Find<QCheckBox>("chkOrnLooped")->click();
    QCOMPARE(int(t.Ornament(1).Values[3]), 7);
    QCOMPARE(t.Commits.size(), 1);
  }

  void DigitsAddAfterTheLastValueOnly() {
    TEditorUnderTest t;
    t.Select(3, 2);  // the second cell shows "..."
    t.Keys("5");
    QCOMPARE(t.Ornament(3).Length, 0);
    QVERIFY(t.Commits.isEmpty());
    t.Select(3, 0);
    t.Keys("5");
    QCOMPARE(t.Ornament(3).Length, 1);
    QCOMPARE(int(t.Ornament(3).Values[1]), 133);  // looped, as an empty ornament shows
  }

  void TwoDigitsMakeAValueBelow99() {
    struct Case {
      const char* keys;
      int stored;
    };
    for (const Case& c : {Case{"99", 9}, Case{"42", 42}, Case{"987", 98}}) {
      TEditorUnderTest t;
      t.Select(3, 0);
      t.Keys(QString::fromLatin1(c.keys));
      QCOMPARE(int(t.Ornament(3).Values[1] & kOrnamentStepMask), c.stored);
    }
  }

  void BackspaceShortensAValueAndKeepsTheLoop() {
    TEditorUnderTest t;
    t.Select(1, 2);
    t.Key(Qt::Key_Backspace);
    QCOMPARE(int(t.Ornament(1).Values[3]), 0 | kOrnamentLoopBit);
    QCOMPARE(t.Ornament(1).Length, 3);
  }

  // Delete and Insert change the song, so they are committed (and mark it modified).
  void DeleteAndInsertAreCommittedAndKeepTheLoop() {
    TEditorUnderTest t;
    t.Select(1, 2);
    t.Key(Qt::Key_Delete);
    QCOMPARE(t.Ornament(1).Length, 2);
    QCOMPARE(int(t.Ornament(1).Values[2]), 4 | kOrnamentLoopBit);
    t.Select(1, 0);
    t.Key(Qt::Key_Insert);
    QCOMPARE(t.Ornament(1).Length, 3);
    QCOMPARE(t.Cells(4), (QStringList{"0", "0", "4", "..."}));
    QCOMPARE(t.Commits, (QStringList{"Delete ornament value", "Insert ornament value"}));
    // After Insert the next digit replaces the value.
    t.Keys("6");
    QCOMPARE(int(t.Ornament(1).Values[1]), 6);
  }

  // Values are edited while the music plays; the Test waits, the sound output being busy.
  void KeysEditWhilePlayingAndTestWaits() {
    TEditorUnderTest t;
    t.Playing = true;
    t.Select(1, 0);
    t.Key(Qt::Key_Delete);
    QCOMPARE(t.Ornament(1).Length, 2);
    QCOMPARE(t.Commits, QStringList{"Delete ornament value"});
    t.Editor->Test();
    QVERIFY(!t.Editor->TestRunning());
  }

  // Test returns at once with the note sounding from its first frame; a second Test cuts
  // the first, and the test ends by itself after its row.
  void TestPlaysOnItsOwnThread() {
    TEditorUnderTest t;
    t.Select(1, 0);
    t.Find<QPushButton>("btnSavageTest")->click();
    QVERIFY(t.Editor->TestRunning());
    QTRY_VERIFY(t.Output.Samples().size() >= 882);
    const auto samples = t.Output.Samples();
    QVERIFY(std::any_of(samples.begin(), samples.begin() + 882, [&](std::uint8_t s) { return s != samples.front(); }));
    t.Editor->Test();
    QVERIFY(t.Editor->TestRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!t.Editor->TestRunning(), 5000);
  }
};

QTEST_MAIN(TOrnamentEditorTest)
#include "OrnamentEditorTest.moc"
