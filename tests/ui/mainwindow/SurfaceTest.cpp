// The editor's working surface: the keys bound from one table and listed from it, a
// pattern grid that fills the window, beat and bar marks kept per song, the block keys,
// and the small faults a user meets on the way (each case shows what went wrong).
#include <QAbstractItemView>
#include <QDialog>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>
#include <QtTest>
#include <cmath>
#include <memory>

#include "editing/KeyBindings.h"
#include "song/STSong.h"
#include "support/WindowHarness.h"
#include "ui/app/Palette.h"
#include "ui/app/RegSettings.h"
#include "ui/engine_panels/Phaser1InstrumentEditor.h"
#include "ui/mainwindow/SongSession.h"
#include "ui/widgets/GridView.h"
#include "ui/widgets/PatternHeader.h"

using namespace trillix;
using namespace trillix::ui;
using test::TWindowHarness;

namespace {

double Luminance(const QColor& c) {
  const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The mean colour of an icon's solid pixels.
QColor InkOf(const QIcon& icon) {
  const QImage image = icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
  double r = 0, g = 0, b = 0;
  int solid = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      if (pixel.alpha() < 200) continue;
      r += pixel.redF(), g += pixel.greenF(), b += pixel.blueF();
      ++solid;
    }
  }
  if (solid == 0) return {};
  return QColor::fromRgbF(static_cast<float>(r / solid), static_cast<float>(g / solid), static_cast<float>(b / solid));
}

// Whether a Qt file dialog filter's first entry shows a file of that name, read the way
// Qt reads it: the patterns between the parentheses, separated by spaces.
bool FirstFilterShows(const QString& qtFilter, const QString& fileName) {
  const QString first = qtFilter.section(QStringLiteral(";;"), 0, 0);
  const QRegularExpression inParentheses(QStringLiteral("\\(([^()]*)\\)$"));
  const QString patterns = inParentheses.match(first).captured(1);
  for (const QString& pattern : patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    if (QRegularExpression::fromWildcard(pattern, Qt::CaseInsensitive).match(fileName).hasMatch()) return true;
  }
  return false;
}

// A song whose pattern 0 has 126 rows, for counting what the grid shows.
std::unique_ptr<TSTSong> LongPattern() {
  auto song = std::make_unique<TSTSong>();
  song->Patterns[0].Length = kMaxPatternLength;
  song->SetLayoutEntry(0, 0);
  return song;
}

}  // namespace

class SurfaceTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TTempSettings> settings_;
  std::unique_ptr<QTemporaryDir> files_;

  static TGridView& Grid(const TWindowHarness& w) { return *w.Find<TGridView>("grdPattern"); }

  // The grid with the keyboard focus, as after a click into it.
  static void FocusGrid(const TWindowHarness& w) {
    w.Window->activateWindow();
    Grid(w).setFocus();
    QTRY_VERIFY(Grid(w).hasFocus());
  }

  static void SelectBlock(const TWindowHarness& w, int firstRow, int lastRow, int firstColumn, int lastColumn) {
    TGridView& grid = Grid(w);
    grid.setCurrentIndex(grid.model()->index(firstRow, firstColumn));
    grid.selectionModel()->select(
        QItemSelection(grid.model()->index(firstRow, firstColumn), grid.model()->index(lastRow, lastColumn)),
        QItemSelectionModel::ClearAndSelect);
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

  // Every key the table binds is on the window's action of that name, and Help lists it.
  void keyTableBindsTheWindowsActions() {
    TWindowHarness w(*std::make_unique<TSTSong>());
    for (const TKeyBinding& binding : KeyBindings()) {
      if (binding.Action.empty()) continue;
      const QString name = QString::fromUtf8(binding.Action.data(), static_cast<qsizetype>(binding.Action.size()));
      auto* action = w.Window->findChild<QAction*>(name);
      QVERIFY2(action != nullptr, qPrintable(name));
      QCOMPARE(QKeySequence::listToString(action->shortcuts(), QKeySequence::PortableText),
               QString::fromUtf8(binding.Keys.data(), static_cast<qsizetype>(binding.Keys.size())));
    }
    w.Trigger("mnuKeyList");
    auto* list = w.Find<QTableWidget>("grdKeys");
    QVERIFY(list->window()->isVisible());
    QVERIFY(!list->window()->isModal());
    QStringList shown;
    for (int r = 0; r < list->rowCount(); ++r) shown << list->item(r, 1)->text() + " = " + list->item(r, 2)->text();
    QVERIFY(shown.contains("Alt+Q = transpose the block a semitone up"));
    QVERIFY(shown.contains("F5 = play the song from the start"));
    QVERIFY(shown.contains("z s x d c v g b h n j m , l . ; / = notes upwards from the C of the octave shown, "
                           "standard keyboard (and by key position)"));
  }

  // Measured in the window's own units: at scale 2 a 2560x1440 screen is 1280x720.
  void gridFillsTheWindow_data() {
    QTest::addColumn<QSize>("window");
    QTest::addColumn<int>("fewestRows");
    QTest::newRow("1366x768 at scale 1") << QSize(1366, 768) << 28;
    QTest::newRow("2560x1440 at scale 2") << QSize(1280, 720) << 20;
  }

  void gridFillsTheWindow() {
    QFETCH(QSize, window);
    QFETCH(int, fewestRows);
    TWindowHarness w(*LongPattern());
    QVERIFY(w.Window->minimumSizeHint().width() <= window.width());
    QVERIFY(w.Window->minimumSizeHint().height() <= window.height());
    w.Window->showNormal();
    w.Window->resize(window);
    QTRY_COMPARE(w.Window->size(), window);
    QTest::qWait(20);
    TGridView& grid = Grid(w);
    int whole = 0;
    while (whole < grid.model()->rowCount() && grid.rowViewportPosition(whole) + grid.rowHeight(whole) <=
                                                   grid.viewport()->height()) {
      ++whole;
    }
    QVERIFY2(whole >= fewestRows, qPrintable(QString("%1 rows").arg(whole)));
    // The grid takes most of the width beside the side panel.
    QVERIFY(grid.width() > window.width() / 2);
  }

  void zoomChangesTheRowsAsWellAsTheText() {
    TWindowHarness w(*LongPattern());
    const int normal = Grid(w).verticalHeader()->defaultSectionSize();
    w.Trigger("actZoomOut");
    w.Trigger("actZoomOut");
    QVERIFY(Grid(w).verticalHeader()->defaultSectionSize() < normal);
    w.Trigger("actZoomReset");
    QCOMPARE(Grid(w).verticalHeader()->defaultSectionSize(), normal);
  }

  void firstStartFillsTheScreenAndTheSidePanelIsRemembered() {
    {
      TWindowHarness w(*std::make_unique<TSTSong>());
      const QRect screen = w.Window->screen()->availableGeometry();
      QTRY_COMPARE(w.Window->frameGeometry(), screen);
      auto* side = w.Find<QDockWidget>("dockSide");
      QVERIFY(side->isVisible());
      w.Trigger("actSidePanel");
      QVERIFY(!side->isVisible());
      QVERIFY(w.Window->close());
    }
    TWindowHarness next(*std::make_unique<TSTSong>());
    QVERIFY(!next.Find<QDockWidget>("dockSide")->isVisible());
    next.Trigger("actSidePanel");
    QVERIFY(next.Find<QDockWidget>("dockSide")->isVisible());
  }

  // Rows per beat and per bar belong to the song file; another song has its own.
  void beatAndBarMarksAreKeptPerSong() {
    const QString path = files_->filePath("waltz.kxsong");
    {
      TWindowHarness w(*LongPattern());
      w.Prompts->FilesToSave.push_back(path);
      w.Trigger("mnuFileSave");
      w.Find<QSpinBox>("udnRowsPerBeat")->setValue(3);
      w.Find<QSpinBox>("udnRowsPerBar")->setValue(12);
      const QAbstractItemModel& model = *Grid(w).model();
      QCOMPARE(model.data(model.index(12, 1), Qt::BackgroundRole).value<QBrush>().color(), kBarRowColour);
      QCOMPARE(model.data(model.index(3, 1), Qt::BackgroundRole).value<QBrush>().color(), kBeatRowColour);
      w.Trigger("mnuFileNew");
      QCOMPARE(w.Find<QSpinBox>("udnRowsPerBeat")->value(), 4);
      QCOMPARE(w.Find<QSpinBox>("udnRowsPerBar")->value(), 16);
    }
    TWindowHarness w;
    w.Window->show();
    w.Prompts->FilesToOpen.push_back(path);
    w.Trigger("mnuFileOpen");
    QCOMPARE(w.Find<QSpinBox>("udnRowsPerBeat")->value(), 3);
    QCOMPARE(w.Find<QSpinBox>("udnRowsPerBar")->value(), 12);
  }

  void blockKeysTransposeTheSelection() {
    auto song = std::make_unique<TSTSong>();
    song->Patterns[0].Chan1[1] = 18;  // C-3
    song->Patterns[0].Chan1[2] = kNoteRest;
    song->Patterns[0].Chan2[1] = 51;  // the top of Special FX's range
    TWindowHarness w(*song);
    FocusGrid(w);
    SelectBlock(w, 0, 1, 0, 0);
    w.Trigger("actBlockSemitoneUp");
    QCOMPARE(int(w.Pattern(0).Chan1[1]), 19);
    QCOMPARE(int(w.Pattern(0).Chan1[2]), int(kNoteRest));
    w.Trigger("actBlockOctaveDown");
    QCOMPARE(int(w.Pattern(0).Chan1[1]), 7);
    QCOMPARE(int(w.Pattern(0).Chan2[1]), 51);  // outside the block
    QVERIFY(w.Window->Modified());
    w.Trigger("mnuEditUndo");
    QCOMPARE(int(w.Pattern(0).Chan1[1]), 19);

    // The top note cannot go up: nothing moves, and the user is told why.
    SelectBlock(w, 0, 0, 0, 2);
    w.Trigger("actBlockSemitoneUp");
    QCOMPARE(int(w.Pattern(0).Chan1[1]), 19);
    QCOMPARE(int(w.Pattern(0).Chan2[1]), 51);
    QCOMPARE(w.Prompts->Warnings.size(), 1);
    QVERIFY(w.Prompts->Warnings[0].contains("outside of the supported range"));
  }

  // The channel captions keep a square for marks (the window's mute and solo marks);
  // whoever paints them hears the clicks.
  void channelCaptionsHaveRoomForMarks() {
    TWindowHarness w(*std::make_unique<TSTSong>());
    auto* header = qobject_cast<TPatternHeader*>(Grid(w).horizontalHeader());
    QVERIFY(header != nullptr);
    QVERIFY(!header->MarkArea(0).isEmpty());
    QList<int> painted;
    header->SetMarkPainter([&painted](QPainter&, const QRect& area, int section) {
      if (!area.isEmpty()) painted << section;
    });
    w.Window->ZoomGridsBy(1);  // the columns are fitted again, with room for the marks
    header->viewport()->grab();  // paints the captions
    QVERIFY(painted.contains(0) && painted.contains(2));
    const QRect mark = header->MarkArea(2);
    QVERIFY(mark.left() >= header->sectionViewportPosition(2) + header->fontMetrics().horizontalAdvance("Tone 2"));
    QSignalSpy clicks(header, &TPatternHeader::markClicked);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, mark.center());
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(2) + 3, mark.center().y()));
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks[0][0].toInt(), 2);
  }

  void ripperFileDialogShowsTapesAndSnapshots() {
    TWindowHarness w(*std::make_unique<TSTSong>());
    QVERIFY(w.WithDialog<QDialog>("mnuImportRipper", [](QDialog& dialog) {
      test::Child<QPushButton>(dialog, "btnBrowse")->click();
      dialog.reject();
    }));
    QCOMPARE(w.Prompts->OpenDialogs.size(), 1);
    const QString filter = QtFileFilter(w.Prompts->OpenDialogs[0].Filter);
    QVERIFY2(FirstFilterShows(filter, "Game Tune.tap"), qPrintable(filter));
    QVERIFY(FirstFilterShows(filter, "game.Z80"));
    QVERIFY(!FirstFilterShows(filter, "notes.txt"));
  }

  void ripperEmptyListMarksNoRow() {
    TWindowHarness w(*std::make_unique<TSTSong>());
    int rows = -1, current = 0;
    bool selected = true;
    QVERIFY(w.WithDialog<QDialog>("mnuImportRipper", [&](QDialog& dialog) {
      auto* list = test::Child<QTableWidget>(dialog, "grdSongList");
      rows = list->rowCount();
      current = list->currentRow();
      selected = list->selectionModel()->hasSelection();
    }));
    QCOMPARE(rows, 0);
    QCOMPARE(current, -1);
    QVERIFY(!selected);
  }

  // The play row in the status bar is numbered as the grid numbers it (here in hex).
  void statusBarNamesThePlayRowAsTheGridDoes() {
    TRegSettings options;
    options.SetPatternRowHex(true);
    options.Save();
    TWindowHarness w(*LongPattern());
    w.Window->ApplyOptions();
    auto* play = w.Find<QLabel>("lblStatusPlay");
    w.Trigger("mnuPlayPattern");
    QTRY_VERIFY(play->text().startsWith("Playing pattern 0, row "));
    const QString row = play->text().section(' ', 4, 4);
    w.Trigger("mnuPlayStop");
    QVERIFY2(QRegularExpression("^[0-9A-F]{2}$").match(row).hasMatch(), qPrintable(play->text()));
  }

  void toolbarIconsReadInBothThemes() {
    for (const char* theme : {"light", "dark"}) {
      TRegSettings options;
      options.SetTheme(theme);
      options.Save();
      TWindowHarness w(*std::make_unique<TSTSong>());
      w.Window->ApplyOptions();
      auto* bar = w.Find<QToolBar>("tbrMain");
      QCoreApplication::processEvents();  // the new palette reaches the toolbar
      const QColor background = bar->palette().color(QPalette::Window);
      for (QAction* action : bar->actions()) {
        if (action->icon().isNull()) continue;
        const double contrast = Contrast(InkOf(action->icon()), background);
        QVERIFY2(contrast >= 3.0, qPrintable(QString("%1 %2: %3").arg(theme, action->objectName()).arg(contrast)));
      }
    }
  }

  // A typed length above the most a pattern can have becomes that most, with a message,
  // rather than losing its last digit.
  void patternLengthTypedTooLargeIsClamped() {
    TWindowHarness w(*std::make_unique<TSTSong>());
    auto* length = w.Find<QSpinBox>("udnPatternLen");
    length->setFocus();
    length->selectAll();
    QTest::keyClicks(length, "200");
    QTest::keyClick(length, Qt::Key_Return);
    QCOMPARE(length->value(), kMaxPatternLength);
    QCOMPARE(w.Pattern(0).Length, kMaxPatternLength);
    QTRY_COMPARE(w.Window->statusBar()->currentMessage(), QString("Length is 1 to 126: 200 became 126."));
  }

  // Arrows that move the keys back to the grid leave no selected text in the box.
  void spinBoxesKeepNoSelectionWhenLeft() {
    TWindowHarness w(*std::make_unique<TSTSong>());
    for (const char* name : {"udnTempo", "udnOctave", "udnPatternNum"}) {
      auto* box = w.Find<QSpinBox>(name);
      box->setFocus();
      box->stepUp();
      QTRY_VERIFY(!box->findChild<QLineEdit*>()->hasSelectedText());
    }
  }

  void phaser1EditorFollowsTheInstrumentAtTheCursor() {
    auto song = std::make_unique<TSTSong>();
    song->SetEngine("P1D");
    song->Patterns[0].Chan2Aux[3] = 5;
    song->Patterns[0].Chan2Aux[6] = 7;
    TWindowHarness w(*song);
    TPhaser1InstrumentEditor& editor = *w.Window->findChild<TPhaser1InstrumentEditor*>();
    const std::pair<int, int> rowsAndInstruments[] = {{4, 5}, {6, 7}, {9, 7}, {2, 0}, {3, 5}};
    for (const auto& [row, instrument] : rowsAndInstruments) {
      Grid(w).setCurrentIndex(Grid(w).model()->index(row - 1, 3));
      QCOMPARE(editor.Instrument(), instrument);
    }
  }

  void clickOnTheSelectedLayoutCellShowsItsPatternAgain() {
    auto song = std::make_unique<TSTSong>();
    song->SetLayoutEntry(0, 2);
    TWindowHarness w(*song);
    auto* layout = w.Find<TGridView>("grdSong");
    const QModelIndex first = layout->model()->index(0, 0);
    QCOMPARE(layout->currentIndex(), first);
    QCOMPARE(w.Window->PatternNumber(), 0);
    QTest::mouseClick(layout->viewport(), Qt::LeftButton, {}, layout->visualRect(first).center());
    QCOMPARE(w.Window->PatternNumber(), 2);
  }
};

QTEST_MAIN(SurfaceTest)
#include "SurfaceTest.moc"
