// What the pattern panel and the piano show: cell texts per engine, row numbers, the
// beat and bar shading, piano keys and note markers, and Windows-1252 text.
#include <QAbstractItemModelTester>
#include <QtTest>
#include <cmath>
#include <memory>

#include "song/STSong.h"
#include "editing/QtSongText.h"
#include "ui/widgets/PatternGridModel.h"
#include "ui/app/Palette.h"
#include "ui/widgets/PianoWidget.h"
#include "ui/widgets/SongLayoutModel.h"

using namespace trillix;
using namespace trillix::ui;

namespace {

QString Cell(const TPatternGridModel& model, int row, int column) {
  return model.data(model.index(row - 1, column - 1), Qt::DisplayRole).toString();
}

}  // namespace

class PatternDisplayTest : public QObject {
  Q_OBJECT

 private slots:
  void cellTexts_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    // Row 1 holds values, row 2 only empties (see cellTexts).
    QTest::newRow("SFX note") << 0 << 1 << "C#3";
    QTest::newRow("SFX rest") << 0 << 3 << "R--";
    QTest::newRow("SFX sustain value") << 0 << 2 << "3";
    QTest::newRow("SFX instrument-column value") << 0 << 4 << "12";
    QTest::newRow("SFX two-digit drum") << 0 << 5 << "13";
    QTest::newRow("P1D phase reads Reset") << 3 << 2 << "Reset";
    QTest::newRow("P1S instrument") << 4 << 4 << "12";
    QTest::newRow("SVG channel 2 note") << 5 << 7 << "R--";
    QTest::newRow("SVG glis in hex") << 5 << 2 << "1F";
    QTest::newRow("SVG skew zero") << 5 << 3 << "00";
    QTest::newRow("SVG empty xor") << 5 << 4 << "--";
    QTest::newRow("SVG orn") << 5 << 5 << "FF";
    QTest::newRow("SVG fx on") << 5 << 6 << "On";
    QTest::newRow("SVG channel 2 glis") << 5 << 8 << "0A";
    QTest::newRow("SVG fx off") << 5 << 12 << "--";
    QTest::newRow("SVG drum") << 5 << 13 << "13";
  }

  void cellTexts() {
    QFETCH(int, engine);
    QFETCH(int, column);
    QFETCH(QString, text);
    auto song = std::make_unique<TSTSong>();
    TPattern& p = song->Patterns[4];
    p.Chan1[1] = 19;  // C#3
    p.Chan2[1] = kNoteRest;
    p.Chan1Aux[1] = 3;
    p.Chan2Aux[1] = 12;
    p.Drum[1] = kDrumBase + 13;
    p.Drum[2] = 0x8E;  // not a drum
    TSvgPatternFx& fx = song->SvgFx[4];
    fx.Glis1[1] = 0x1F;
    fx.Skew1[1] = 0;
    fx.Orn1[1] = 255;
    fx.Warp1[1] = kSvgWarpOn;
    fx.Glis2[1] = 10;
    TPatternGridModel model(*song);
    QAbstractItemModelTester tester(&model);
    model.SetEngine(engine);
    model.SetPattern(4);
    QCOMPARE(Cell(model, 1, column), text);
    // The same column on an untouched row shows its empty form.
    const QString empty = Cell(model, 2, column);
    QVERIFY(empty == "---" || empty == "-" || empty == "--");
  }

  void gridFollowsLengthAndEngine() {
    auto song = std::make_unique<TSTSong>();
    TPatternGridModel model(*song);
    QAbstractItemModelTester tester(&model);
    QCOMPARE(model.rowCount(), 16);
    QCOMPARE(model.columnCount(), 5);
    song->Patterns[0].Length = 300;  // only a hand-made file holds this
    model.Refill();
    QCOMPARE(model.rowCount(), 126);
    song->Patterns[0].Length = 3;
    model.SetEngine(kEngineSVG);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 13);
    QCOMPARE(model.headerData(12, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Drums"));
  }

  void rowNumbers() {
    auto song = std::make_unique<TSTSong>();
    song->Patterns[0].Length = 126;
    TPatternGridModel model(*song);
    QCOMPARE(model.headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), QString("0"));
    QCOMPARE(model.headerData(125, Qt::Vertical, Qt::DisplayRole).toString(), QString("125"));
    model.SetRowNumbersHex(true);
    QCOMPARE(model.headerData(10, Qt::Vertical, Qt::DisplayRole).toString(), QString("0A"));
    QCOMPARE(model.headerData(125, Qt::Vertical, Qt::DisplayRole).toString(), QString("7D"));
  }

  // Beats and bars are shaded in two levels whatever the auto-increment; the cursor's row
  // outshines both.
  void beatAndBarRowsAreShaded_data() {
    QTest::addColumn<int>("beat");
    QTest::addColumn<int>("bar");
    QTest::addColumn<QList<int>>("bars");
    QTest::addColumn<QList<int>>("beats");
    QTest::newRow("defaults") << 4 << 16 << QList<int>{0, 16} << QList<int>{4, 8, 12, 20};
    QTest::newRow("waltz") << 3 << 12 << QList<int>{0, 12} << QList<int>{3, 6, 9, 15, 18, 21};
    QTest::newRow("every row a beat") << 1 << 8 << QList<int>{0, 8, 16}
                                      << QList<int>{1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 22, 23};
  }

  void beatAndBarRowsAreShaded() {
    QFETCH(int, beat);
    QFETCH(int, bar);
    QFETCH(QList<int>, bars);
    QFETCH(QList<int>, beats);
    auto song = std::make_unique<TSTSong>();
    song->Patterns[0].Length = 24;
    TPatternGridModel model(*song);
    model.SetRowMarks(beat, bar);
    const auto rowsShaded = [&model](const QColor& colour) {
      QList<int> rows;
      for (int r = 0; r < model.rowCount(); ++r) {
        if (model.data(model.index(r, 2), Qt::BackgroundRole).value<QBrush>().color() == colour) rows << r;
      }
      return rows;
    };
    QCOMPARE(rowsShaded(kBarRowColour), bars);
    QCOMPARE(rowsShaded(kBeatRowColour), beats);
    model.SetCursorRow(beats[0]);
    QCOMPARE(rowsShaded(kCursorRowColour), QList<int>{beats[0]});
    QVERIFY(!rowsShaded(kBeatRowColour).contains(beats[0]));
  }

  // WCAG contrast against a plain row: both marks plainly visible, the bar above the
  // beat, the play row and the cursor's row above both; the notes stay readable.
  void rowShadesStandApart() {
    const auto contrast = [](const QColor& a, const QColor& b) {
      const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
      };
      const double la = luminance(a), lb = luminance(b);
      return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    const double beat = contrast(kBeatRowColour, kGridBackgroundColour);
    const double bar = contrast(kBarRowColour, kGridBackgroundColour);
    QVERIFY2(beat >= 1.5, qPrintable(QString::number(beat)));
    QVERIFY(bar > beat + 0.4);
    QVERIFY(contrast(kCursorRowColour, kGridBackgroundColour) > bar);
    QVERIFY(contrast(kPlayRowColour, kGridBackgroundColour) > bar);
    for (const QColor& shade : {kGridBackgroundColour, kBeatRowColour, kBarRowColour, kCursorRowColour}) {
      QVERIFY(contrast(kGridTextColour, shade) >= 3.0);
    }
  }

  void layoutCells() {
    auto song = std::make_unique<TSTSong>();
    song->SetLayoutEntry(1, 126);
    TSongLayoutModel model(*song);
    QAbstractItemModelTester tester(&model);
    QCOMPARE(model.columnCount(), 256);
    QCOMPARE(model.data(model.index(0, 0), Qt::DisplayRole).toString(), QString("0"));
    QCOMPARE(model.data(model.index(0, 1), Qt::DisplayRole).toString(), QString("126"));
    QCOMPARE(model.data(model.index(0, 2), Qt::DisplayRole).toString(), QString("..."));
    QCOMPARE(model.headerData(255, Qt::Horizontal, Qt::DisplayRole).toString(), QString("255"));
  }

  void pianoKeys_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("value");  // -100: no key
    QTest::newRow("first black key, top left") << 12 << 12 << -5;
    QTest::newRow("first black key, bottom right") << 20 << 48 << -5;
    QTest::newRow("below the black key: white D") << 20 << 49 << -4;
    QTest::newRow("lowest C") << 1 << 69 << -6;
    QTest::newRow("last black key of octave 5") << 86 + 4 * 105 << 30 << 52;
    QTest::newRow("highest B") << 525 << 60 << 53;
    QTest::newRow("above the keys") << 100 << 11 << -100;
    QTest::newRow("below the keys") << 100 << 70 << -100;
    QTest::newRow("left border") << 0 << 60 << -100;
    QTest::newRow("right border") << 526 << 60 << -100;
  }

  void pianoKeys() {
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, value);
    QCOMPARE(PianoKeyAt(x, y).value_or(-100), value);
  }

  void pianoMarkers_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QPoint>("centre");  // (-1, -1): hidden
    QTest::newRow("C-1") << 101 << 1 << QPoint(9, 62);
    QTest::newRow("F#1 is a black key") << 0 << 1 << QPoint(61, 41);
    QTest::newRow("channel 2 sits higher") << 0 << 2 << QPoint(61, 33);
    QTest::newRow("B-5, the last key") << 53 << 1 << QPoint(519, 62);
    QTest::newRow("beyond the piano") << 54 << 1 << QPoint(-1, -1);
    QTest::newRow("rest") << 130 << 1 << QPoint(-1, -1);
    QTest::newRow("empty") << 255 << 2 << QPoint(-1, -1);
  }

  void pianoMarkers() {
    QFETCH(int, value);
    QFETCH(int, channel);
    QFETCH(QPoint, centre);
    QCOMPARE(PianoMarkerCentre(value, channel).value_or(QPoint(-1, -1)), centre);
  }

  void pianoClickReportsTheKey() {
    TPianoWidget piano;
    QSignalSpy clicked(&piano, &TPianoWidget::keyClicked);
    QTest::mouseClick(&piano, Qt::LeftButton, {}, QPoint(16, 30));
    QTest::mouseClick(&piano, Qt::RightButton, {}, QPoint(16, 30));
    QTest::mouseClick(&piano, Qt::LeftButton, {}, QPoint(16, 5));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), -5);
  }

  void windows1252() {
    std::string every;
    for (int b = 0; b < 256; ++b) every.push_back(static_cast<char>(b));
    QCOMPARE(ToCp1252(FromCp1252(every)), every);
    QCOMPARE(FromCp1252("\x80\x99\xE9"), QString::fromUtf8("€™é"));
    QCOMPARE(ToCp1252(QString::fromUtf8("Ωx😀")), std::string("?x?"));
  }
};

QTEST_MAIN(PatternDisplayTest)
#include "PatternDisplayTest.moc"
