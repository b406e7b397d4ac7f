// The main window as a user drives it: title rules, the save-changes prompt, opening and
// saving (also when they fail), the command-line song, recent files, engine layouts,
// the layout grid selecting patterns, keys, help and the remembered geometry.
#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QMenu>
#include <QSpinBox>
#include <QWindow>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <memory>

#include "support/WindowHarness.h"
#include "engines/EngineImages.h"
#include "machine/Machine48K.h"
#include "playback/PlayFromRow.h"
#include "playback/PlayerThread.h"
#include "song/STSong.h"
#include "ui/widgets/GridView.h"
#include "ui/widgets/LoopStartStrip.h"
#include "ui/app/EditorApp.h"
#include "ui/app/MRUList.h"
#include "ui/mainwindow/MainPanels.h"
#include "ui/widgets/Oscilloscope.h"
#include "ui/mainwindow/PlaybackControl.h"
#include "ui/app/RegSettings.h"
#include "ui/mainwindow/SongSession.h"
#include "ui/dialogs/frmKeyLayoutWnd.h"
#include "ui/mainwindow/frmSTMainWnd.h"

using namespace trillix;
using namespace trillix::ui;
using test::TScriptedPrompts;

Q_DECLARE_METATYPE(trillix::ui::TAnswer)

namespace {

// Receives the address the window asks the desktop to open.
class TUrlCatcher : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> Opened;

 public slots:
  void open(const QUrl& url) { Opened << url; }
};

struct TWindowUnderTest : test::TWindowHarness {
  using TWindowHarness::TWindowHarness;

  // A change as the user makes it: typing into the song title.
  void TypeTitle(const QString& text) const { QTest::keyClicks(Find<QLineEdit>("txtSongTitle"), text); }
  QStringList PatternHeaders() const {
    const auto* grid = Find<TGridView>("grdPattern");
    QStringList headers;
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
      if (!grid->isColumnHidden(c)) headers << grid->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    return headers;
  }
  QStringList RecentFileCaptions() const {
    QStringList captions;
    for (QAction* item : Find<QMenu>("mnuFile")->actions()) {
      if (item->objectName().startsWith("mnuMRU") && !item->isSeparator()) captions << item->text();
    }
    return captions;
  }
};

const QString kNoSoundCard = QStringLiteral("The sound output could not be opened.");

// Most tests run without a sound card (the device then keeps time silently, and opening
// fails fast); they start without the message that reports it.
TWindowUnderTest OpenWindow(const QStringList& arguments = {}, bool soundCard = false) {
  TWindowUnderTest w({soundCard ? test::TTestSound::SoundCard : test::TTestSound::NoSoundCard, arguments});
  w.Window->show();
  if (!soundCard && !w.Prompts->Warnings.isEmpty() && w.Prompts->Warnings[0].startsWith(kNoSoundCard)) {
    w.Prompts->Warnings.removeFirst();
  }
  return w;
}

// A song file with something to recognise it by.
QString WriteSong(const QString& path, const std::string& title, const std::string& engine = "SFX") {
  auto song = std::make_unique<TSTSong>();
  song->Title = title;
  song->SetEngine(engine);
  song->SetLayoutEntry(1, 3);
  song->Patterns[3].Chan1[1] = 18;
  if (!song->SaveToFile(QFile::encodeName(path).toStdString())) qFatal("cannot write the fixture song");
  return path;
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TTempSettings> settings_;
  std::unique_ptr<QTemporaryDir> files_;

  QString FilePath(const QString& name) const { return files_->filePath(name); }

 private slots:
  void init() {
    settings_ = std::make_unique<test::TTempSettings>();
    files_ = std::make_unique<QTemporaryDir>();
  }
  void cleanup() {
    files_.reset();
    settings_.reset();
  }

  void titleFollowsTheSavedName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::newRow("song suffix in capitals") << "Tune.KXSONG" << "Tune[*] - Trillix";
    QTest::newRow("another suffix") << "tune.txt" << "tune.txt[*] - Trillix";
    QTest::newRow("only the final suffix goes") << "a.kxsong.kxsong" << "a.kxsong[*] - Trillix";
  }

  void titleFollowsTheSavedName() {
    QFETCH(QString, name);
    QFETCH(QString, title);
    auto w = OpenWindow();
    QCOMPARE(w.Window->windowTitle(), QString("Untitled[*] - Trillix"));
    w.TypeTitle("x");
    w.Prompts->FilesToSave.push_back(FilePath(name));
    w.Trigger("mnuFileSave");  // no file name yet: Save As
    QCOMPARE(w.Window->windowTitle(), title);
    QVERIFY(!w.Window->Modified());
    QVERIFY(QFile::exists(FilePath(name)));
    QCOMPARE(w.Prompts->SaveDialogs.size(), 1);
    QCOMPARE(w.Prompts->SaveDialogs[0].Title, QString("Save Song File"));
    QCOMPARE(w.RecentFileCaptions(), QStringList{"&1 " + FilePath(name)});
    // A later Save writes to the same file without asking.
    w.TypeTitle("y");
    w.Trigger("mnuFileSave");
    QCOMPARE(w.Prompts->SaveDialogs.size(), 1);
    QVERIFY(!w.Window->Modified());
  }

  void savePromptBeforeNew_data() {
    QTest::addColumn<TAnswer>("answer");
    QTest::addColumn<QString>("saveAs");  // what the Save As dialog returns
    QTest::addColumn<bool>("newHappens");
    QTest::addColumn<bool>("written");
    QTest::newRow("yes, saved") << TAnswer::Yes << "kept.kxsong" << true << true;
    QTest::newRow("yes, save dialog cancelled") << TAnswer::Yes << "" << false << false;
    QTest::newRow("yes, save fails") << TAnswer::Yes << "missing-folder/x.kxsong" << false << false;
    QTest::newRow("no") << TAnswer::No << "" << true << false;
    QTest::newRow("cancel") << TAnswer::Cancel << "" << false << false;
  }

  void savePromptBeforeNew() {
    QFETCH(TAnswer, answer);
    QFETCH(QString, saveAs);
    QFETCH(bool, newHappens);
    QFETCH(bool, written);
    auto w = OpenWindow();
    w.TypeTitle("Work");
    w.Prompts->Answers.push_back(answer);
    if (!saveAs.isEmpty()) w.Prompts->FilesToSave.push_back(FilePath(saveAs));
    w.Trigger("mnuFileNew");
    QCOMPARE(w.Prompts->Questions, QStringList{"Do you want to save changes to the current song?"});
    QCOMPARE(!saveAs.isEmpty() && QFile::exists(FilePath(saveAs)), written);
    QCOMPARE(w.Window->Song().Title, newHappens ? std::string() : std::string("Work"));
    QCOMPARE(w.Window->Modified(), !newHappens);
    QCOMPARE(w.Window->windowTitle(), QString("Untitled[*] - Trillix"));
    QCOMPARE(w.Find<QLineEdit>("txtSongTitle")->text(), newHappens ? QString() : QString("Work"));
  }

  void unmodifiedSongIsNotPromptedFor() {
    auto w = OpenWindow();
    w.Trigger("mnuFileNew");
    QVERIFY(w.Prompts->Questions.isEmpty());
    QVERIFY(w.Window->close());
    QVERIFY(w.Prompts->Questions.isEmpty());
  }

  void closingCanBeRefused() {
    auto w = OpenWindow();
    w.TypeTitle("Work");
    w.Prompts->Answers = {TAnswer::Cancel, TAnswer::No};
    QVERIFY(!w.Window->close());
    QVERIFY(w.Window->isVisible());
    QVERIFY(w.Window->close());
  }

  void failedSaveNamesTheFileAndTheReason() {
    auto w = OpenWindow();
    w.TypeTitle("Work");
    QDir(files_->path()).mkdir("taken.kxsong");  // a folder where the file should go
    const QString target = FilePath("taken.kxsong");
    w.Prompts->FilesToSave.push_back(target);
    w.Trigger("mnuFileSaveAs");
    QCOMPARE(w.Prompts->Warnings.size(), 1);
    const QString warning = w.Prompts->Warnings[0];
    QVERIFY2(warning.contains(QDir::toNativeSeparators(target)), qPrintable(warning));
    QVERIFY2(warning.contains(QString::fromLocal8Bit(strerror(EISDIR))), qPrintable(warning));
    QVERIFY(w.Window->Modified());
    QCOMPARE(w.Window->windowTitle(), QString("Untitled[*] - Trillix"));
    QCOMPARE(w.RecentFileCaptions(), QStringList());
  }

  void openLoadsTheSongAndItsEngine() {
    auto w = OpenWindow();
    const QString path = WriteSong(FilePath("Savage Tune.kxsong"), "Savage tune", "SVG");
    w.Prompts->FilesToOpen.push_back(path);
    w.Trigger("mnuFileOpen");
    QCOMPARE(w.Prompts->OpenDialogs[0].Title, QString("Open Song File"));
    QCOMPARE(w.Prompts->OpenDialogs[0].Filter,
             QString("Trillix Song File (*.kxsong)|*.kxsong|All Files|*"));
    QCOMPARE(w.Window->windowTitle(), QString("Savage Tune[*] - Trillix"));
    QCOMPARE(w.Window->Song().Title, std::string("Savage tune"));
    QCOMPARE(w.Window->Engine(), int(kEngineSVG));
    QCOMPARE(w.Find<QLineEdit>("txtSongTitle")->text(), QString("Savage tune"));
    QVERIFY(!w.Window->Modified());
    QCOMPARE(w.RecentFileCaptions(), QStringList{"&1 " + path});
  }

  void failedOpenKeepsTheSongBeingEdited() {
    auto w = OpenWindow();
    const QString good = WriteSong(FilePath("good.kxsong"), "Good");
    w.Prompts->FilesToOpen.push_back(good);
    w.Trigger("mnuFileOpen");
    w.TypeTitle(" edited");
    QFile broken(FilePath("broken.kxsong"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("this is not a song");
    broken.close();
    w.Prompts->Answers.push_back(TAnswer::No);
    w.Prompts->FilesToOpen.push_back(broken.fileName());
    w.Trigger("mnuFileOpen");
    QCOMPARE(w.Prompts->Warnings.size(), 1);
    QVERIFY(w.Prompts->Warnings[0].contains(QDir::toNativeSeparators(broken.fileName())));
    QVERIFY(w.Prompts->Warnings[0].contains("not a readable Trillix song"));
    QCOMPARE(w.Window->Song().Title, std::string("Good edited"));
    QCOMPARE(w.Window->Song().Layout[1], std::uint8_t{3});
    QCOMPARE(w.Window->windowTitle(), QString("good[*] - Trillix"));
    QCOMPARE(w.Window->Session().FileName(), good);
    QVERIFY(w.Window->Modified());
    QCOMPARE(w.RecentFileCaptions(), QStringList{"&1 " + good});
  }

  void cutOffFileOpensWithAWarning() {
    auto w = OpenWindow();
    const QString whole = WriteSong(FilePath("whole.kxsong"), "Whole");
    QFile file(whole);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    const int patterns = bytes.indexOf(":PATTERNDATA");
    QVERIFY(patterns > 0);
    QFile cut(FilePath("cut.kxsong"));
    QVERIFY(cut.open(QIODevice::WriteOnly));
    cut.write(bytes.left(patterns + 100));
    cut.close();
    w.Prompts->FilesToOpen.push_back(cut.fileName());
    w.Trigger("mnuFileOpen");
    QCOMPARE(w.Prompts->Warnings.size(), 1);
    QVERIFY(w.Prompts->Warnings[0].contains(QDir::toNativeSeparators(cut.fileName())));
    QVERIFY(w.Prompts->Warnings[0].contains("cut off"));
    QCOMPARE(w.Window->Song().Title, std::string("Whole"));
    QCOMPARE(w.Window->Session().FileName(), cut.fileName());

    w.Prompts->FilesToOpen.push_back(whole);
    w.Trigger("mnuFileOpen");
    QCOMPARE(w.Prompts->Warnings.size(), 1);
  }

  void commandLineSong_data() {
    QTest::addColumn<bool>("option");
    QTest::newRow("a song path") << false;
    QTest::newRow("an option") << true;
  }

  void commandLineSong() {
    QFETCH(bool, option);
    const QString path = WriteSong(FilePath("Start.kxsong"), "Started", "P1S");
    auto w = OpenWindow({option ? QString("-x") : path});
    if (option) {
      QCOMPARE(w.Window->windowTitle(), QString("Untitled[*] - Trillix"));
      QCOMPARE(w.Window->Engine(), int(kEngineSFX));
      return;
    }
    QCOMPARE(w.Window->windowTitle(), QString("Start[*] - Trillix"));
    QCOMPARE(w.Window->Engine(), int(kEngineP1S));
    QVERIFY(!w.Window->Modified());
    QCOMPARE(w.RecentFileCaptions(), QStringList{"&1 " + path});
    w.TypeTitle("!");
    w.Trigger("mnuFileSave");
    QVERIFY(w.Prompts->SaveDialogs.isEmpty());
    auto reread = std::make_unique<TSTSong>();
    QVERIFY(reread->LoadFromFile(QFile::encodeName(path).toStdString()));
    QCOMPARE(reread->Title, std::string("Started!"));
  }

  void unreadableCommandLineSongLeavesANewSong() {
    auto w = OpenWindow({FilePath("absent.kxsong")});
    QCOMPARE(w.Window->windowTitle(), QString("Untitled[*] - Trillix"));
    QCOMPARE(w.Prompts->Warnings.size(), 1);
    QVERIFY(!w.Window->Modified());
  }

  void recentFiles() {
    auto w = OpenWindow();
    QMenu* file = w.Find<QMenu>("mnuFile");
    QCOMPARE(file->actions().constLast()->objectName(), QString("mnuFileExit"));
    QStringList paths;
    for (int i = 1; i <= 6; ++i) {
      paths << WriteSong(FilePath(QString("song%1.kxsong").arg(i)), "Song " + std::to_string(i));
      w.Prompts->FilesToOpen.push_back(paths.constLast());
      w.Trigger("mnuFileOpen");
    }
    QCOMPARE(w.RecentFileCaptions(),
             (QStringList{"&1 " + paths[5], "&2 " + paths[4], "&3 " + paths[3], "&4 " + paths[2],
                          "&5 " + paths[1]}));
    QVERIFY(w.Window->findChild<QAction*>("mnuMRUSep")->isSeparator());
    // The entries sit just above Exit.
    const QList<QAction*> items = file->actions();
    QCOMPARE(items[items.size() - 2]->objectName(), QString("mnuMRUSep"));
    QCOMPARE(items[items.size() - 3]->objectName(), QString("mnuMRU4"));

    // Opening a recent entry loads it and moves it to the top.
    w.Window->findChild<QAction*>("mnuMRU3")->trigger();
    QCOMPARE(w.Window->Song().Title, std::string("Song 3"));
    QCOMPARE(w.Window->windowTitle(), QString("song3[*] - Trillix"));
    QCOMPARE(w.RecentFileCaptions().constFirst(), "&1 " + paths[2]);

    // A recent file that has gone is reported, then leaves the list.
    QFile::remove(paths[4]);
    w.Window->findChild<QAction*>("mnuMRU2")->trigger();
    QCOMPARE(w.Prompts->Warnings.size(), 1);
    QCOMPARE(w.Window->Song().Title, std::string("Song 3"));
    QCOMPARE(w.RecentFileCaptions(),
             (QStringList{"&1 " + paths[2], "&2 " + paths[5], "&3 " + paths[3], "&4 " + paths[1]}));

    // The list is there again in the next run.
    w.Window.reset();
    auto next = OpenWindow();
    QCOMPARE(next.RecentFileCaptions().size(), 4);
  }

  // Gaps in the stored list (made by hand) show as empty entries that do nothing.
  void emptyRecentEntryDoesNothing() {
    const QString path = WriteSong(FilePath("kept.kxsong"), "Kept");
    {
      QSettings stored("Vantrel", "Trillix");
      stored.setValue("MRU/Count", 3);
      stored.setValue("MRU/0", path);
      stored.setValue("MRU/2", FilePath("other.kxsong"));
    }
    auto w = OpenWindow();
    QCOMPARE(w.RecentFileCaptions(), (QStringList{"&1 " + path, "&2 "}));
    w.Find<QAction>("mnuMRU1")->trigger();
    QCOMPARE(w.Prompts->Warnings, QStringList());
    QCOMPARE(w.Window->windowTitle(), QString("Untitled[*] - Trillix"));
    QCOMPARE(w.RecentFileCaptions(), (QStringList{"&1 " + path, "&2 "}));
  }

  void recentPathWithAmpersandShowsIt() {
    auto w = OpenWindow();
    const QString path = WriteSong(FilePath("Rock & Roll.kxsong"), "R&R");
    w.Prompts->FilesToOpen.push_back(path);
    w.Trigger("mnuFileOpen");
    QAction* entry = w.Window->findChild<QAction*>("mnuMRU0");
    QCOMPARE(entry->text(), "&1 " + QString(path).replace("&", "&&"));
    w.Trigger("mnuFileNew");
    entry->trigger();
    QCOMPARE(w.Window->Song().Title, std::string("R&R"));
  }

  void engineColumnLayouts_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("headers");
    QTest::addColumn<QString>("editor");
    // Only the columns the engine uses are shown.
    QTest::newRow("Special FX") << 0 << "Tone 1|Sustain|Tone 2|Sustain|Drums" << "";
    QTest::newRow("The Music Box") << 1 << "Tone 1|Tone 2" << "";
    QTest::newRow("The Music Studio") << 2 << "Tone 1|Tone 2|Drums" << "";
    QTest::newRow("Phaser1 digital") << 3 << "Tone 1|Phase|Tone 2|Instrument|Drums" << "pnlPhaser1Ed";
    QTest::newRow("Phaser1 synth") << 4 << "Tone 1|Phase|Tone 2|Instrument|Drums" << "pnlPhaser1Ed";
    QTest::newRow("Savage") << 5
                            << "Tone 1|Glide|Skew|Skew XOR|Ornament|Phase|Tone 2|Glide|Skew|Skew XOR|Ornament|Phase|Drums"
                            << "pnlSavageOrnEditor";
  }

  void engineColumnLayouts() {
    QFETCH(int, engine);
    QFETCH(QString, headers);
    QFETCH(QString, editor);
    auto w = OpenWindow();
    w.Trigger(QByteArray("mnuEngine" + QByteArray::number(engine)).constData());
    QCOMPARE(w.Window->Engine(), engine);
    QCOMPARE(w.Window->Song().Engine, std::string(kEngineIds[static_cast<std::size_t>(engine)]));
    QCOMPARE(w.PatternHeaders().join('|'), headers);
    QCOMPARE(w.Find<QComboBox>("cboBeeperEngine")->currentIndex(), engine);
    int checked = 0;
    for (int e = 0; e < kEngineCount; ++e) {
      auto* item = w.Find<QAction>(QByteArray("mnuEngine" + QByteArray::number(e)).constData());
      if (item->isChecked()) ++checked;
      QCOMPARE(item->isChecked(), e == engine);
    }
    QCOMPARE(checked, 1);
    QCOMPARE(w.Find<QFrame>("pnlPhaser1Ed")->isVisible(), editor == "pnlPhaser1Ed");
    QCOMPARE(w.Find<QFrame>("pnlSavageOrnEditor")->isVisible(), editor == "pnlSavageOrnEditor");
    QCOMPARE(w.Window->Modified(), engine != kEngineSFX);  // the new song's engine is no change
    // Every column is wide enough for its header.
    const auto* grid = w.Find<TGridView>("grdPattern");
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
      const QString header = grid->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
      if (grid->isColumnHidden(c)) continue;
      QVERIFY(grid->columnWidth(c) >= grid->horizontalHeader()->fontMetrics().horizontalAdvance(header));
    }
  }

  void engineListSelectsAndSwitchingKeepsTheSongData() {
    auto w = OpenWindow();
    TSTSong& song = w.Window->Song();
    song.SvgFx[0].Glis1[1] = 0x1F;
    song.SvgFx[0].Warp2[3] = kSvgWarpOn;
    song.Patterns[0].Chan1Aux[2] = 7;
    auto before = std::make_unique<TSTSong>(song);
    auto* list = w.Find<QComboBox>("cboBeeperEngine");
    emit list->activated(kEngineSVG);
    QCOMPARE(w.Window->Engine(), int(kEngineSVG));
    QVERIFY(w.Find<QAction>("mnuEngine5")->isChecked());
    w.Trigger("mnuEngine0");
    w.Trigger("mnuEngine5");
    before->Engine = "SVG";
    QVERIFY(song.SvgFx == before->SvgFx);
    QVERIFY(song.Patterns == before->Patterns);
    QVERIFY(song.Layout == before->Layout);
    const auto* grid = w.Find<TGridView>("grdPattern");
    QCOMPARE(grid->model()->data(grid->model()->index(0, 1)).toString(), QString("1F"));
    QCOMPARE(grid->model()->data(grid->model()->index(2, 11)).toString(), QString("On"));
  }

  void layoutSelectionShowsItsPattern() {
    auto w = OpenWindow();
    TSTSong& song = w.Window->Song();
    song.SetLayoutEntry(1, 5);
    song.Patterns[5].Length = 40;
    song.Patterns[5].Tempo = 3;
    song.Patterns[5].Name = "Bridge \xE9";
    song.LoopStart = 1;
    w.Window->RefreshLayout();
    auto* layout = w.Find<TGridView>("grdSong");
    layout->setCurrentIndex(layout->model()->index(0, 1));
    QCOMPARE(w.Window->PatternNumber(), 5);
    QCOMPARE(w.Find<QSpinBox>("udnPatternLen")->value(), 40);
    QCOMPARE(w.Find<QSpinBox>("udnTempo")->value(), 3);
    QCOMPARE(w.Find<QLineEdit>("txtPatternName")->text(), QString::fromUtf8("Bridge é"));
    QCOMPARE(w.Find<TGridView>("grdPattern")->model()->rowCount(), 40);
    layout->setCurrentIndex(layout->model()->index(0, 7));  // "..."
    QCOMPARE(w.Window->PatternNumber(), 5);

    // The loop pennant stands over position 1 and goes when that column scrolls away.
    auto* strip = w.Find<TLoopStartStrip>("pbxLoopStart");
    const QPoint column1 = layout->viewport()->mapTo(
        w.Window.get(), layout->visualRect(layout->model()->index(0, 1)).topLeft());
    QCOMPARE(strip->MarkerX(), strip->mapFrom(w.Window.get(), column1).x() + 2);
    layout->scrollTo(layout->model()->index(0, 255));
    QCOMPARE(strip->MarkerX(), -1);
  }

  void optionsRebuildTheGrids() {
    auto w = OpenWindow();
    auto* layout = w.Find<TGridView>("grdSong");
    auto* pattern = w.Find<TGridView>("grdPattern");
    const int oneRowHeight = layout->height();
    QVERIFY(!layout->horizontalHeader()->isVisible());
    w.Window->Settings().SetShowLayoutColNumbers(true);
    w.Window->Settings().SetPatternRowHex(true);
    w.Window->ApplyOptions();
    QVERIFY(layout->horizontalHeader()->isVisible());
    QVERIFY(layout->height() > oneRowHeight);
    QCOMPARE(layout->model()->headerData(255, Qt::Horizontal, Qt::DisplayRole).toString(), QString("255"));
    QCOMPARE(pattern->model()->headerData(15, Qt::Vertical, Qt::DisplayRole).toString(), QString("0F"));
  }

  void patternPanelStoresLengthAndTempo() {
    auto w = OpenWindow();
    auto* length = w.Find<QSpinBox>("udnPatternLen");
    length->setValue(8);
    QCOMPARE(w.Window->Song().Patterns[0].Length, 8);
    QCOMPARE(w.Find<TGridView>("grdPattern")->model()->rowCount(), 8);
    QVERIFY(w.Window->Modified());
    w.Window->SetModified(false);
    w.Find<QSpinBox>("udnTempo")->setValue(20);
    QCOMPARE(w.Window->Song().Patterns[0].Tempo, 20);
    QVERIFY(w.Window->Modified());
    w.Window->SetModified(false);
    QTest::keyClicks(w.Find<QLineEdit>("txtPatternName"), "Intro");
    QCOMPARE(w.Window->Song().Patterns[0].Name, std::string("Intro"));
    QVERIFY(w.Window->Modified());  // a new name is worth the save prompt
  }

  // The pattern shown is kept ready for starts inside it, and kept anew after each edit.
  void rowStartsOfThePatternShownAreKeptReady() {
    auto w = OpenWindow();
    const auto kept = [&](const TSTSong& song) {
      PlayerSettings settings;
      settings.engineIndex = song.EngineIndex();
      settings.song = &song;
      settings.patternMode = true;
      settings.timing = TRegSettings().PlaybackTiming();
      const int lastRow = TicksToRow(settings.engineIndex, song.Patterns[0], song.Patterns[0].Length - 1);
      return w.Window->Playback().RowStarts().Nearest(*LoadPlayerStart(settings), lastRow).has_value();
    };
    w.Find<QSpinBox>("udnPatternLen")->setValue(16);
    QTRY_VERIFY_WITH_TIMEOUT(kept(w.Window->Song()), 10000);
    const TSTSong before = w.Window->Song();
    w.Find<QSpinBox>("udnTempo")->setValue(5);
    QTRY_VERIFY_WITH_TIMEOUT(kept(w.Window->Song()), 10000);
    QVERIFY(!kept(before));
  }

  void keypadChoosesTheOctave() {
    auto w = OpenWindow();
    auto* octave = w.Find<QSpinBox>("udnOctave");
    auto* grid = w.Find<TGridView>("grdPattern");
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_1, Qt::KeypadModifier);
    QCOMPARE(octave->value(), 1);
    QTest::keyClick(grid, Qt::Key_6, Qt::KeypadModifier);
    QCOMPARE(octave->value(), 1);
    QTest::keyClick(octave, Qt::Key_4, Qt::KeypadModifier);  // read-only: the keypad still chooses
    QCOMPARE(octave->value(), 4);
  }

  // Keypad digits typed into a text box are digits: a pattern length typed on the keypad
  // is that length, and no digit lands in the pattern as a note.
  void keypadTypesDigitsInTextBoxes() {
    auto w = OpenWindow();
    auto* octave = w.Find<QSpinBox>("udnOctave");
    auto* author = w.Find<QLineEdit>("txtSongAuthor");
    author->setFocus();
    QTest::keyClick(author, Qt::Key_5, Qt::KeypadModifier);
    QCOMPARE(author->text(), QString("5"));
    auto* length = w.Find<QSpinBox>("udnPatternLen");
    length->setFocus();
    length->selectAll();
    QTest::keyClick(length, Qt::Key_3, Qt::KeypadModifier);
    QTest::keyClick(length, Qt::Key_2, Qt::KeypadModifier);
    QTest::keyClick(length, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(w.Window->Song().Patterns[0].Length, 32);
    QCOMPARE(octave->value(), 3);
    for (int row = 1; row <= 32; ++row) QCOMPARE(w.Window->Song().Patterns[0].Chan1[row], 255);
  }

  void menusAndShortcuts() {
    struct TItem {
      const char* Action;
      const char* Caption;
      const char* Shortcut;
      bool Enabled;
    };
    const TItem items[] = {
        {"mnuFileNew", "&New", "Ctrl+N", true},
        {"mnuFileOpen", "&Open...", "Ctrl+O", true},
        {"mnuFileSave", "&Save", "Ctrl+S", true},
        {"mnuFileExit", "E&xit", "", true},
        {"mnuEditUndo", "&Undo", "Ctrl+Z", true},
        {"mnuEditRedo", "&Redo", "Ctrl+Y; Ctrl+Shift+Z", true},
        {"mnuEditCut", "Cu&t", "Ctrl+X", true},
        {"mnuEditPaste", "&Paste", "Ctrl+V", true},
        {"mnuPatternCopy", "&Copy...", "Ctrl+Shift+C", true},
        {"mnuPatternSwapChannels", "&Swap Channels...", "Ctrl+Shift+W", true},
        {"mnuPatternExpand2", "x&2", "Ctrl+Shift+E", true},
        {"mnuPatternShrink2", "/&2", "Ctrl+Shift+S", true},
        {"mnuPlaySong", "&Song", "F5", true},
        {"mnuPlayPattern", "&Pattern", "F4", true},
        {"mnuPlayStop", "S&top", "F8", true},
        {"mnuPlayFromCurrent", "From &Current Position", "F6", true},
        {"mnuEngine5", "Sa&vage", "", true},
        {"mnuCompile", "&Compile Song...", "", true},
        {"mnuKeyLayout", "&Keyboard layout", "", true},
        {"mnuOnlineHelp", "&Online Help Contents", "", true},
    };
    auto w = OpenWindow();
    for (const TItem& expected : items) {
      auto* item = w.Find<QAction>(expected.Action);
      QCOMPARE(item->text(), QString(expected.Caption));
      QCOMPARE(QKeySequence::listToString(item->shortcuts()), QString(expected.Shortcut));
      QCOMPARE(item->isEnabled(), expected.Enabled);
    }
    QCOMPARE(w.Find<QWidget>("sbnPlay")->toolTip(), QString("Play from start"));
    auto* engines = w.Find<QComboBox>("cboBeeperEngine");
    QCOMPARE(engines->toolTip(), QString("Beeper Engine"));
    QCOMPARE(engines->count(), 6);
    QCOMPARE(engines->itemText(3), QString("Phaser1, Digital Drums"));
  }

  void keyboardLayoutWindow() {
    auto w = OpenWindow();
    // Room for the window right of the keys panel and below it.
    w.Window->showNormal();
    w.Window->setGeometry(-500, 0, 900, 500);
    w.Trigger("mnuKeyLayout");
    TKeyLayoutWnd& keys = w.Window->KeyLayoutWindow();
    QVERIFY(keys.isVisible());
    QVERIFY(!keys.isModal());
    QCOMPARE(keys.windowTitle(), QString("Trillix Keyboard Layout"));
    QVERIFY(keys.windowFlags().testFlag(Qt::Tool));
    const auto* panel = w.Find<QFrame>("pnlKeys");
    QCOMPARE(keys.pos().x(), panel->mapToGlobal(QPoint(0, 0)).x());
    QCOMPARE(keys.pos().y(), panel->mapToGlobal(QPoint(0, panel->height())).y() + 10);
    QTRY_VERIFY(keys.isActiveWindow());
    QStringList texts;
    for (const QLabel* label : keys.findChildren<QLabel*>()) texts << label->text();
    QVERIFY(texts.join('\n').contains("currently highlighted channel row"));
    QVERIFY(!texts.join('\n').contains("hightlighted"));
    QTest::keyClick(&keys, Qt::Key_Escape);
    QVERIFY(!keys.isVisible());
  }

  // Below the Savage ornament editor of a window in the lower half of the screen there is
  // no room: the window moves up and left until all of it is on the screen.
  void keyboardLayoutWindowStaysOnTheScreen() {
    auto w = OpenWindow();
    const QRect screen = w.Window->screen()->availableGeometry();
    w.Window->showNormal();
    w.Window->setGeometry(screen.adjusted(0, screen.height() / 2, 0, 0));  // the lower half
    w.Window->SelectEngine(kEngineSVG);
    const auto* editor = w.Find<QFrame>("pnlSavageOrnEditor");
    TKeyLayoutWnd& keys = w.Window->KeyLayoutWindow();
    w.Trigger("mnuKeyLayout");
    QVERIFY2(editor->mapToGlobal(QPoint(0, editor->height())).y() + 10 + keys.height() > screen.bottom(),
             "the fixture needs a screen too small for the window below the editor");
    QVERIFY(screen.contains(keys.frameGeometry()));
  }

  // This build has no help address, so Help opens the manual from the sources.
  void onlineHelpOpensTheManual() {
    TUrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    auto w = OpenWindow();
    w.Trigger("mnuOnlineHelp");
    QDesktopServices::unsetUrlHandler("file");
    QCOMPARE(catcher.Opened, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral(TRILLIX_SOURCE_MANUAL))});
  }

  void startsWithoutASoundCard() {
    // Records whether the window was on screen when each warning came up.
    struct TPromptsSeeingTheWindow : TScriptedPrompts {
      QWidget* Window = nullptr;
      QList<bool> WindowOnScreen;
      void Warn(const QString& text) override {
        WindowOnScreen << (Window->windowHandle() != nullptr && Window->windowHandle()->isVisible());
        TScriptedPrompts::Warn(text);
      }
    };
    auto prompts = std::make_unique<TPromptsSeeingTheWindow>();
    TPromptsSeeingTheWindow& asked = *prompts;
    TWindowUnderTest w({}, std::move(prompts));
    TSTMainWnd& window = *w.Window;
    asked.Window = &window;
    QCOMPARE(asked.Warnings.size(), 0);  // not before the window is there
    window.show();
    window.hide();
    window.show();
    QCOMPARE(asked.Warnings.size(), 1);
    QCOMPARE(asked.WindowOnScreen, QList<bool>{true});
    QVERIFY(asked.Warnings[0].startsWith(kNoSoundCard + "\n\n"));
    QVERIFY(asked.Warnings[0].contains("without sound"));
    window.SelectEngine(kEngineTMB);
    window.PlayPattern();  // plays silently, in time
    QVERIFY(!window.Stopped());
    window.Stop();
    QCOMPARE(asked.Warnings.size(), 1);
  }

  // The editor opens its sound card beside the window coming up; a card that cannot be
  // opened is reported once the window is on screen, a card that opens is not.
  void opensTheSoundCardBesideTheWindow() {
    for (const char* driver : {"no-such-driver", "dummy"}) {
      qputenv("SDL_AUDIODRIVER", driver);
      const bool fails = QByteArray(driver) != "dummy";
      auto prompts = std::make_unique<TScriptedPrompts>();
      const TScriptedPrompts& asked = *prompts;  // goes with the window
      TUnopenedSoundCard card = UnopenedSoundCard();
      TMainWndSetup setup;
      setup.Sound = std::move(card.Sound);
      setup.Prompts = std::move(prompts);
      std::atomic<bool> opened = false;
      QStringList warnings;
      QTimer watch;  // ends the run loop once the card is open and any warning is given
      QObject::connect(&watch, &QTimer::timeout, [&] {
        warnings = asked.Warnings;
        if (opened && warnings.size() == (fails ? 1 : 0)) QApplication::exit();
      });
      watch.start(5);
      QTimer deadline;
      deadline.setSingleShot(true);
      QObject::connect(&deadline, &QTimer::timeout, [] { QApplication::exit(); });
      deadline.start(10000);
      const int stoppedBy = RunEditor(std::move(setup), [&, open = std::move(card.Open)] {
        const QString failure = open();
        opened = true;
        return failure;
      });
      QCOMPARE(stoppedBy, 0);
      QVERIFY2(opened, driver);
      QCOMPARE(warnings.size(), fails ? 1 : 0);
      if (fails) QVERIFY(warnings[0].startsWith(kNoSoundCard + "\n\n"));
    }
  }

  // The window plays through the output it is handed, and asks for no sound card.
  void playsThroughTheOutputItIsGiven() {
    TWindowUnderTest w({test::TTestSound::Recording});
    w.Window->show();
    QVERIFY(w.Prompts->Warnings.isEmpty());
    w.Window->CommitSongChange("Note", [](TSTSong& song) { song.Patterns[0].Chan1[1] = 18; });
    w.Window->PlayPattern();
    QVERIFY(!w.Window->Stopped());
    QTRY_VERIFY(std::ranges::any_of(w.Recording->Samples(), [](std::uint8_t sample) { return sample != 128; }));
    w.Window->Stop();
  }

  void playSongFollowsTheLayoutAndStops() {
    auto w = OpenWindow({}, true);
    TSTSong& song = w.Window->Song();
    song.SetLayoutEntry(0, 2);
    song.SetLayoutEntry(1, 5);
    song.LoopStart = 1;
    for (int pattern : {2, 5}) {
      song.Patterns[static_cast<std::size_t>(pattern)].Length = 2;
      song.Patterns[static_cast<std::size_t>(pattern)].Chan1[1] = 18;
    }
    w.Window->SelectEngine(kEngineTMB);
    w.Window->RefreshLayout();
    auto* layout = w.Find<TGridView>("grdSong");
    auto* grid = w.Find<TGridView>("grdPattern");
    grid->setCurrentIndex(grid->model()->index(1, 3));
    QSignalSpy positions(&w.Window->Playback(), &TPlaybackControl::positionStarted);
    w.Trigger("mnuPlaySong");
    QVERIFY(!w.Window->Stopped());
    QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    QTRY_VERIFY_WITH_TIMEOUT(positions.size() >= 3, 15000);
    QCOMPARE(positions.at(0).at(0).toInt(), 0);
    QCOMPARE(positions.at(1).at(0).toInt(), 1);
    QCOMPARE(positions.at(2).at(0).toInt(), 1);  // never back to position 0
    QCOMPARE(layout->currentIndex().column(), 1);
    QCOMPARE(w.Window->PatternNumber(), 5);
    // The user cannot take the cursor away from the play row meanwhile.
    QTest::mouseClick(layout->viewport(), Qt::LeftButton, {},
                      layout->visualRect(layout->model()->index(0, 0)).center());
    QCOMPARE(layout->currentIndex().column(), 1);

    QTest::keyClick(grid, Qt::Key_Space);  // outside text boxes the space bar stops
    QVERIFY(w.Window->Stopped());
    QTRY_COMPARE(grid->selectionBehavior(), QAbstractItemView::SelectItems);
    QCOMPARE(grid->currentIndex(), grid->model()->index(1, 3));
  }

  // A new song starts with Special FX: F5 plays it, and the pattern grid follows its rows
  // (21 - Tempo frames each) from position to position.
  void aNewSongPlaysWithSpecialFx() {
    auto w = OpenWindow({}, true);
    TPattern& pattern = w.Window->Song().Patterns[0];
    pattern.Length = 3;
    pattern.Tempo = 18;
    pattern.Chan1[1] = 18;
    auto* grid = w.Find<TGridView>("grdPattern");
    QSignalSpy positions(&w.Window->Playback(), &TPlaybackControl::positionStarted);
    w.Trigger("mnuPlaySong");
    QVERIFY(!w.Window->Stopped());
    QTRY_COMPARE_WITH_TIMEOUT(grid->currentIndex().row(), 2, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(positions.size() >= 2, 5000);
    QVERIFY(w.Prompts->Warnings.isEmpty());
    w.Trigger("mnuPlayStop");
    QVERIFY(w.Window->Stopped());
  }

  // Every play command either plays with the engine's player or says why it cannot; it
  // never shows a playback that makes no sound and never moves.
  void playingNeedsTheEnginesPlayer_data() {
    QTest::addColumn<int>("engine");
    for (int engine = 0; engine < kEngineCount; ++engine) {
      QTest::newRow(kEngineIds[static_cast<std::size_t>(engine)].data()) << engine;
    }
  }

  void playingNeedsTheEnginesPlayer() {
    QFETCH(int, engine);
    auto w = OpenWindow();
    w.Window->SelectEngine(engine);
    const bool playable = PlaybackImage(engine) != nullptr;
    for (const char* command : {"mnuPlaySong", "mnuPlayFromCurrent", "mnuPlayPattern"}) {
      w.Trigger(command);
      QVERIFY2(w.Window->Stopped() != playable, command);
      w.Trigger("mnuPlayStop");
    }
    QCOMPARE(w.Prompts->Warnings.size(), playable ? 0 : 3);
  }

  void nothingToPlay() {
    auto w = OpenWindow();
    w.Window->SelectEngine(kEngineTMB);
    w.Window->Song().LayoutLength = 0;
    w.Window->Song().Layout[0] = kLayoutEmpty;
    w.Trigger("mnuPlaySong");
    w.Trigger("mnuPlayFromCurrent");
    QCOMPARE(w.Prompts->Warnings, QStringList(2, "The song contains no patterns. There is nothing to play."));
    QVERIFY(w.Window->Stopped());
    w.Trigger("mnuPlayPattern");  // a pattern plays without a layout
    QVERIFY(!w.Window->Stopped());
    w.Trigger("mnuPlayStop");
    QVERIFY(w.Window->Stopped());
  }

  void playFromPastTheLayoutDoesNothing() {
    auto w = OpenWindow();
    w.Window->SelectEngine(kEngineTMB);
    for (int pos = 0; pos < 3; ++pos) w.Window->Song().SetLayoutEntry(pos, 0);
    w.Window->RefreshLayout();
    auto* layout = w.Find<TGridView>("grdSong");
    layout->setCurrentIndex(layout->model()->index(0, 3));
    w.Trigger("mnuPlayFromCurrent");
    QVERIFY(w.Window->Stopped());
    QVERIFY(w.Prompts->Warnings.isEmpty());
    layout->setCurrentIndex(layout->model()->index(0, 2));
    w.Trigger("mnuPlayFromCurrent");
    QVERIFY(!w.Window->Stopped());
    QCOMPARE(layout->currentIndex().column(), 2);
  }

  void patternPlaysOnceAndTheCursorReturns() {
    auto w = OpenWindow();
    w.Window->SelectEngine(kEngineTMB);
    w.Window->Song().Patterns[0].Length = 3;
    w.Window->Song().Patterns[0].Chan1[1] = 18;
    w.Window->SetPatternNumber(0);
    auto* grid = w.Find<TGridView>("grdPattern");
    grid->setCurrentIndex(grid->model()->index(2, 2));
    QList<int> rows;
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [&rows](const QModelIndex& now) { rows << now.row(); });
    w.Trigger("mnuPlayPattern");
    QTRY_VERIFY_WITH_TIMEOUT(w.Window->Stopped(), 15000);
    QTRY_COMPARE(grid->selectionBehavior(), QAbstractItemView::SelectItems);
    QCOMPARE(grid->currentIndex(), grid->model()->index(2, 2));
    QVERIFY2(rows.contains(1) && rows.contains(2), qPrintable(QString::number(rows.size())));
  }

  void restartingIgnoresTheOldPlayersEnd() {
    auto w = OpenWindow();
    w.Window->SelectEngine(kEngineTMB);
    auto* grid = w.Find<TGridView>("grdPattern");
    w.Trigger("mnuPlaySong");
    w.Trigger("mnuPlaySong");  // the first player ends while the second starts
    QTest::qWait(300);
    QVERIFY(!w.Window->Stopped());
    QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    w.Trigger("mnuPlayStop");
    QTRY_COMPARE(grid->selectionBehavior(), QAbstractItemView::SelectItems);
  }

  // The window fits a 1366x768 screen at scale 1 and a 1600x1000 screen at scale 2 (800x500
  // in its own units, less the desktop's panels), and opens within the screen it is on.
  void windowFitsSmallScreens() {
    auto w = OpenWindow();
    const QSize smallest = w.Window->minimumSizeHint().expandedTo(w.Window->minimumSize());
    QVERIFY2(smallest.width() <= 780 && smallest.height() <= 460,
             qPrintable(QString("%1x%2").arg(smallest.width()).arg(smallest.height())));
    const QRect screen = w.Window->screen()->availableGeometry();
    QVERIFY(w.Window->width() <= screen.width() && w.Window->height() <= screen.height());
    // Extra width goes to the pattern grid, not to the piano's column or the edit boxes.
    auto* grid = w.Find<TGridView>("grdPattern");
    auto* side = w.Find<QWidget>("scrSideColumn");
    auto* name = w.Find<QLineEdit>("txtPatternName");
    w.Window->resize(760, 560);
    QTest::qWait(20);
    const int gridNarrow = grid->width(), sideNarrow = side->width(), nameNarrow = name->width();
    const int columnNarrow = grid->columnWidth(0);
    w.Window->resize(1800, 560);
    QTest::qWait(20);
    QVERIFY(side->width() <= side->maximumWidth());
    QVERIFY(name->width() - nameNarrow < 200);
    QVERIFY(grid->width() - gridNarrow >= 600);
    QVERIFY(grid->width() - gridNarrow > 2 * (side->width() - sideNarrow));
    QVERIFY(grid->columnWidth(0) > columnNarrow);
  }

  void statusBarShowsEngineCursorOctaveAndPlay() {
    auto w = OpenWindow({}, true);
    w.Window->SelectEngine(kEngineTMB);
    QCOMPARE(w.Find<QLabel>("lblStatusEngine")->text(), QString("The Music Box"));
    auto* grid = w.Find<TGridView>("grdPattern");
    grid->setCurrentIndex(grid->model()->index(4, 2));
    QCOMPARE(w.Find<QLabel>("lblStatusCursor")->text(), QString("Row 4, Tone 2"));
    w.Find<QSpinBox>("udnOctave")->setValue(2);
    QCOMPARE(w.Find<QLabel>("lblStatusOctave")->text(), QString("Octave 2"));
    QCOMPARE(w.Find<QLabel>("lblStatusPlay")->text(), QString("Stopped"));
    auto* scope = w.Find<TOscilloscope>("scoBeeper");
    QVERIFY(!scope->Running());
    w.Window->Song().SetLayoutEntry(0, 0);
    w.Trigger("mnuPlaySong");
    QVERIFY(scope->Running());
    QTRY_VERIFY(w.Find<QLabel>("lblStatusPlay")->text().startsWith("Playing position 0, pattern 0, row "));
    QTRY_VERIFY_WITH_TIMEOUT(!w.Find<QLabel>("lblStatusPlay")->text().endsWith("0:00.0"), 3000);
    w.Trigger("mnuPlayStop");
    QTRY_COMPARE(w.Find<QLabel>("lblStatusPlay")->text(), QString("Stopped"));
    QVERIFY(!scope->Running());
  }

  void gridZoomIsRemembered() {
    int zoomedSize = 0;
    {
      auto w = OpenWindow();
      auto* grid = w.Find<TGridView>("grdPattern");
      const qreal normal = grid->font().pointSizeF();
      const int rowHeight = grid->verticalHeader()->defaultSectionSize();
      for (int i = 0; i < 3; ++i) w.Window->ZoomGridsBy(1);
      QCOMPARE(grid->font().pointSizeF(), normal + 3);
      QVERIFY(grid->verticalHeader()->defaultSectionSize() > rowHeight);
      QCOMPARE(w.Find<TGridView>("grdSong")->font().pointSizeF(), normal + 3);
      w.Window->ZoomGridsBy(100);  // clamped
      QCOMPARE(w.Window->GridZoom(), kMaxGridZoom);
      w.Window->ZoomGridsBy(-kMaxGridZoom + 3);
      zoomedSize = static_cast<int>(grid->font().pointSizeF());
    }
    auto next = OpenWindow();
    QCOMPARE(next.Window->GridZoom(), 3);
    QCOMPARE(static_cast<int>(next.Find<TGridView>("grdPattern")->font().pointSizeF()), zoomedSize);
  }

  void titleMarksUnsavedChanges() {
    auto w = OpenWindow();
    QVERIFY(!w.Window->isWindowModified());
    w.TypeTitle("x");
    QVERIFY(w.Window->isWindowModified());
    w.Prompts->FilesToSave.push_back(FilePath("marked.kxsong"));
    w.Trigger("mnuFileSave");
    QVERIFY(!w.Window->isWindowModified());
  }

  // A song never saved is proposed under its title, in the folder saved to last.
  void saveAsProposesTheTitleInTheLastFolder() {
    auto w = OpenWindow();
    w.TypeTitle("Night: Train?");
    QDir(files_->path()).mkdir("songs");
    w.Prompts->FilesToSave.push_back(FilePath("songs/first.kxsong"));
    w.Trigger("mnuFileSave");
    QCOMPARE(w.Prompts->SaveDialogs[0].InitialPath.section('/', -1), QString("Night Train.kxsong"));
    w.Trigger("mnuFileNew");
    w.TypeTitle("Second");
    w.Prompts->FilesToSave.push_back(FilePath("songs/second.kxsong"));
    w.Trigger("mnuFileSave");
    QCOMPARE(w.Prompts->SaveDialogs[1].InitialPath, FilePath("songs/Second.kxsong"));
  }

  void proposedSongPath_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "Tune" << "Tune.kxsong";
    QTest::newRow("path characters") << "a/b\\c:d*e?f\"g<h>i|j" << "a b c d e f g h i j.kxsong";
    QTest::newRow("no title") << "   " << "Untitled.kxsong";
    QTest::newRow("hidden-file dots") << "..Tune" << "Tune.kxsong";
  }

  void proposedSongPath() {
    QFETCH(QString, title);
    QFETCH(QString, name);
    QCOMPARE(ProposedSongPath(title, "/songs"), "/songs/" + name);
  }

  void tooltipsExplainTheLoopMarkerAndTheDrums() {
    auto w = OpenWindow();
    QVERIFY(w.Find<QWidget>("pbxLoopStart")->toolTip().contains("Loop start"));
    QVERIFY(!w.Find<QWidget>("sbnPlayPattern")->toolTip().isEmpty());
    const auto drumHint = [&w](int column) {
      return w.Find<TGridView>("grdPattern")->model()->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString();
    };
    w.Window->SelectEngine(kEngineMSD);
    QVERIFY(drumHint(4).contains("1 to 13"));
    QVERIFY(drumHint(0).isEmpty());
    w.Window->SelectEngine(kEngineSVG);
    QVERIFY(drumHint(12).contains("1 to 5"));
  }

  void windowRemembersItsGeometry() {
    {
      auto w = OpenWindow();
      w.Window->resize(1111, 777);
      QVERIFY(w.Window->close());
    }
    auto next = OpenWindow();
    QCOMPARE(next.Window->size(), QSize(1111, 777));
  }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
