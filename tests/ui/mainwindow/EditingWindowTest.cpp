// Writing music in the main window as a user does: keys in the pattern grid, the
// piano, the layout grid and the loop marker, the edit history with the modified flag,
// and the pattern clipboard.
#include <QAction>
#include <QHeaderView>
#include <QStatusBar>
#include <QClipboard>
#include <QLineEdit>
#include <QSpinBox>
#include <QThread>
#include <QUndoStack>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "midi/MidiNotes.h"
#include "playback/PlayerThread.h"
#include "support/WindowHarness.h"
#include "ui/app/RegSettings.h"
#include "ui/mainwindow/MidiKeyboard.h"
#include "ui/mainwindow/PlaybackControl.h"
#include "ui/mainwindow/SongSession.h"
#include "song/STSong.h"
#include "ui/widgets/GridView.h"
#include "ui/widgets/PatternHeader.h"
#include "ui/widgets/LoopStartStrip.h"
#include "ui/widgets/PianoWidget.h"
#include "ui/mainwindow/NoteKeyInput.h"
#include "ui/mainwindow/frmSTMainWnd.h"

using namespace trillix;
using namespace trillix::ui;

namespace {

struct TWindow : test::TWindowHarness {
  using TWindowHarness::TWindowHarness;

  TSTSong& Song() const { return Window->Song(); }
  TGridView* Grid() const { return Find<TGridView>("grdPattern"); }
  TGridView* Layout() const { return Find<TGridView>("grdSong"); }
  // Puts the pattern grid's cursor on a cell and the keyboard focus in the grid.
  void Cursor(int row, int column) const {
    Grid()->setFocus();
    Grid()->setCurrentIndex(Grid()->model()->index(row - 1, column - 1));
  }
};

TWindow OpenWindow() {
  TWindow w({test::TTestSound::SoundCard});
  w.Window->show();
  w.Window->activateWindow();
  if (!QTest::qWaitForWindowActive(w.Window.get())) qFatal("the window does not become active");
  w.Window->NoteKeys().SetLayout(QStringLiteral("standard"));
  return w;
}

}  // namespace

class EditingWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TTempSettings> settings_;
  std::unique_ptr<QTemporaryDir> files_;

 private slots:
  void init() {
    settings_ = std::make_unique<test::TTempSettings>();
    files_ = std::make_unique<QTemporaryDir>();
  }
  void cleanup() {
    files_.reset();
    settings_.reset();
  }

  void typedNotesAreStepsOfTheHistory() {
    auto w = OpenWindow();
    w.Cursor(1, 1);
    QTest::keyClicks(w.Grid(), "zx");
    QCOMPARE(w.Song().Patterns[0].Chan1[1], 18);
    QCOMPARE(w.Song().Patterns[0].Chan1[2], 20);
    QCOMPARE(w.Grid()->currentIndex().row(), 2);
    QCOMPARE(w.Grid()->model()->data(w.Grid()->model()->index(1, 0)).toString(), QString("D-3"));
    QVERIFY(w.Window->Modified());

    w.Trigger("mnuEditUndo");
    QCOMPARE(w.Song().Patterns[0].Chan1[2], 255);
    QCOMPARE(w.Song().Patterns[0].Chan1[1], 18);
    w.Trigger("mnuEditUndo");
    QCOMPARE(w.Song().Patterns[0].Chan1[1], 255);
    QVERIFY2(!w.Window->Modified(), "back where the song started");
    w.Trigger("mnuEditRedo");
    w.Trigger("mnuEditRedo");
    QCOMPARE(w.Song().Patterns[0].Chan1[2], 20);
    QVERIFY(w.Window->Modified());

    // Ctrl+Shift+Z redoes as Ctrl+Y does.
    QTest::keyClick(w.Grid(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w.Song().Patterns[0].Chan1[2], 255);
    QTest::keyClick(w.Grid(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(w.Song().Patterns[0].Chan1[2], 20);
  }

  void modifiedFollowsTheSavedState() {
    auto w = OpenWindow();
    w.Cursor(1, 1);
    QTest::keyClick(w.Grid(), Qt::Key_Q);
    w.Prompts->FilesToSave.push_back(files_->filePath("tune.kxsong"));
    w.Trigger("mnuFileSave");
    QVERIFY(!w.Window->Modified());
    QTest::keyClick(w.Grid(), Qt::Key_W);
    QVERIFY(w.Window->Modified());
    w.Trigger("mnuEditUndo");
    QVERIFY(!w.Window->Modified());
    w.Trigger("mnuEditUndo");
    QVERIFY2(w.Window->Modified(), "before the saved state");
    QCOMPARE(w.Song().Patterns[0].Chan1[1], 255);
    w.Trigger("mnuFileNew");  // asks, because the song differs from the file
    QCOMPARE(w.Prompts->Questions.size(), 1);
  }

  void deleteAndInsertAreUndoable() {
    auto w = OpenWindow();
    for (int row = 1; row <= 3; ++row) w.Song().Patterns[0].Chan2[row] = static_cast<std::uint8_t>(row);
    w.Window->SetPatternNumber(0);
    w.Cursor(1, 3);
    QTest::keyClick(w.Grid(), Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(w.Song().Patterns[0].Chan2[1], 2);
    QVERIFY(w.Window->Modified());
    QTest::keyClick(w.Grid(), Qt::Key_Insert);
    QCOMPARE(w.Song().Patterns[0].Chan2[1], 255);
    QCOMPARE(w.Song().Patterns[0].Chan2[2], 2);
    w.Trigger("mnuEditUndo");
    w.Trigger("mnuEditUndo");
    QCOMPARE(w.Song().Patterns[0].Chan2[1], 1);
    QVERIFY(!w.Window->Modified());
    // Tab moves the cursor by the auto-increment and keeps the focus in the grid.
    QTest::keyClick(w.Grid(), Qt::Key_Tab);
    QCOMPARE(w.Grid()->currentIndex().row(), 1);
    QVERIFY(w.Grid()->hasFocus());
  }

  void undoShowsThePatternItChanged() {
    auto w = OpenWindow();
    w.Window->SetPatternNumber(4);
    w.Cursor(1, 1);
    QTest::keyClick(w.Grid(), Qt::Key_Z);
    w.Window->SetPatternNumber(9);
    w.Trigger("mnuEditUndo");
    QCOMPARE(w.Window->PatternNumber(), 4);
    QCOMPARE(w.Song().Patterns[4].Chan1[1], 255);
  }

  void physicalKeyPositions() {
    auto w = OpenWindow();
    w.Window->NoteKeys().SetLayout(QStringLiteral("scancode"));
    w.Cursor(1, 1);
    // The key left of X on any keyboard plays C, whatever letter it carries (here a
    // German keyboard's Y).
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Y, Qt::NoModifier, 44 + 8, 0, 0, QStringLiteral("y"));
    QApplication::sendEvent(w.Grid(), &press);
    QCOMPARE(w.Song().Patterns[0].Chan1[1], 18);
  }

  void pianoEntersNotes() {
    auto w = OpenWindow();
    w.Window->SelectEngine(kEngineP1D);
    w.Cursor(1, 1);
    auto* piano = w.Find<TPianoWidget>("imgPianoKeys");
    // The first black key, wherever the piano's width puts it.
    QTest::mouseClick(piano, Qt::LeftButton, {}, QPoint(16 * piano->width() / kPianoWidth, 30));
    QCOMPARE(w.Song().Patterns[0].Chan1[1], 102);  // C#1
    QCOMPARE(w.Grid()->currentIndex().row(), 1);
    w.Trigger("mnuEditUndo");
    QCOMPARE(w.Song().Patterns[0].Chan1[1], 255);
  }

  // A click on the piano or on the oscilloscope beside it leaves the keyboard with the
  // pattern grid, so the next typed note is entered.
  void clicksBesideTheGridKeepTheKeysInIt() {
    auto w = OpenWindow();
    w.Window->SelectEngine(kEngineP1D);
    w.Cursor(1, 1);
    auto* piano = w.Find<TPianoWidget>("imgPianoKeys");
    QTest::mouseClick(piano, Qt::LeftButton, {}, QPoint(16 * piano->width() / kPianoWidth, 30));
    QTest::mouseClick(w.Find<QWidget>("scoBeeper"), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), w.Grid());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z);
    QCOMPARE(w.Song().Patterns[0].Chan1[2], 18);
  }

  // The octave and pattern boxes type nothing: choosing with their arrows, or typing a
  // character there, hands the keys back to the grid.
  void octaveAndPatternBoxesHandTheKeysBack() {
    auto w = OpenWindow();
    w.Cursor(1, 1);
    auto* octave = w.Find<QSpinBox>("udnOctave");
    octave->setFocus();
    QTest::keyClick(octave, Qt::Key_Up);
    QCOMPARE(octave->value(), 4);
    QCOMPARE(QApplication::focusWidget(), w.Grid());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z);
    QCOMPARE(w.Song().Patterns[0].Chan1[1], 30);  // C-4

    octave->setFocus();
    QTest::keyClick(octave, Qt::Key_X);
    QCOMPARE(QApplication::focusWidget(), w.Grid());
    QCOMPARE(w.Song().Patterns[0].Chan1[2], 255);  // the character itself was no note

    auto* pattern = w.Find<QSpinBox>("udnPatternNum");
    pattern->setFocus();
    QTest::keyClick(pattern, Qt::Key_Up);
    QCOMPARE(w.Window->PatternNumber(), 1);
    QCOMPARE(QApplication::focusWidget(), w.Grid());
  }

  void wholePatternCopyAndPaste() {
    auto w = OpenWindow();
    TSTSong& song = w.Song();
    song.Patterns[3].Length = 24;
    song.Patterns[3].Tempo = 6;
    song.Patterns[3].Name = "Hook";
    song.Patterns[3].Chan1[5] = 30;
    song.SvgFx[3].Glis1[2] = 0x1F;
    song.Patterns[7].Chan2[1] = 40;
    auto pattern7 = std::make_unique<TPattern>(song.Patterns[7]);
    w.Window->SetPatternNumber(3);
    w.Cursor(1, 1);
    w.Trigger("mnuEditCopy");
    w.Window->SetPatternNumber(7);
    w.Cursor(1, 1);
    w.Trigger("mnuEditPaste");
    QVERIFY(song.Patterns[7] == song.Patterns[3]);
    QVERIFY(song.SvgFx[7] == song.SvgFx[3]);
    QCOMPARE(w.Find<QSpinBox>("udnPatternLen")->value(), 24);
    QVERIFY2(w.Window->Modified(), "a close after Paste asks to save");
    w.Trigger("mnuEditUndo");
    QVERIFY(song.Patterns[7] == *pattern7);
    QVERIFY(!w.Window->Modified());
  }

  void blockCutAndPaste() {
    auto w = OpenWindow();
    for (int row = 1; row <= 4; ++row) w.Song().Patterns[0].Chan1[row] = static_cast<std::uint8_t>(10 + row);
    w.Window->SetPatternNumber(0);
    w.Cursor(2, 1);
    QTest::keyClick(w.Grid(), Qt::Key_Down, Qt::ShiftModifier);  // rows 2..3 of channel 1
    w.Trigger("mnuEditCut");
    QCOMPARE(w.Song().Patterns[0].Chan1[2], 255);
    QCOMPARE(w.Song().Patterns[0].Chan1[3], 255);
    QCOMPARE(w.Song().Patterns[0].Chan1[4], 14);
    w.Cursor(10, 3);
    w.Trigger("mnuEditPaste");
    QCOMPARE(w.Song().Patterns[0].Chan2[10], 12);
    QCOMPARE(w.Song().Patterns[0].Chan2[11], 13);
    QCOMPARE(w.Song().Patterns[0].Chan2[12], 255);
  }

  void homeAndEndGoUpAndDownTheColumn() {
    auto w = OpenWindow();
    w.Window->SetPatternNumber(0);
    const int rows = w.Grid()->model()->rowCount();
    const int columns = w.Grid()->model()->columnCount();
    w.Cursor(5, 2);
    QTest::keyClick(w.Grid(), Qt::Key_End);
    QCOMPARE(w.Grid()->currentIndex(), w.Grid()->model()->index(rows - 1, 1));
    QTest::keyClick(w.Grid(), Qt::Key_Home, Qt::ShiftModifier);  // selects the whole column
    QCOMPARE(w.Grid()->currentIndex(), w.Grid()->model()->index(0, 1));
    QCOMPARE(w.Grid()->selectionModel()->selectedIndexes().size(), rows);
    QTest::keyClick(w.Grid(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(w.Grid()->currentIndex(), w.Grid()->model()->index(rows - 1, columns - 1));
    QTest::keyClick(w.Layout(), Qt::Key_End);  // the layout runs along its row
    QCOMPARE(w.Layout()->currentIndex().row(), 0);
  }

  void textBoxesKeepTheirOwnClipboard() {
    auto w = OpenWindow();
    auto* title = w.Find<QLineEdit>("txtSongTitle");
    title->setFocus();
    QTest::keyClicks(title, "Tune");
    title->selectAll();
    w.Trigger("mnuEditCopy");
    QCOMPARE(QApplication::clipboard()->text(), QString("Tune"));
    QCOMPARE(w.Song().Title, std::string("Tune"));
    // The letters typed in a row are one step.
    w.Cursor(1, 1);
    w.Trigger("mnuEditUndo");
    QCOMPARE(w.Song().Title, std::string());
    QCOMPARE(title->text(), QString());
  }

  void layoutEntryAndLoopStart() {
    auto w = OpenWindow();
    auto* layout = w.Layout();
    layout->setFocus();
    layout->setCurrentIndex(layout->model()->index(0, 1));
    QTest::keyClicks(layout, "5");
    QCOMPARE(w.Song().LayoutLength, 2);
    QCOMPARE(w.Song().Layout[1], 5);
    QCOMPARE(w.Window->PatternNumber(), 5);
    layout->setCurrentIndex(layout->model()->index(0, 3));
    QTest::keyClicks(layout, "3");  // position 2 is empty: refused
    QCOMPARE(w.Song().LayoutLength, 2);

    // Drag the loop marker from position 0 over position 1, then past the layout.
    auto* strip = w.Find<TLoopStartStrip>("pbxLoopStart");
    const auto stripX = [&](int column) {
      const QPoint centre = layout->viewport()->mapTo(w.Window.get(),
                                                      layout->visualRect(layout->model()->index(0, column)).center());
      return QPoint(strip->mapFrom(w.Window.get(), centre).x(), 5);
    };
    QTest::mousePress(strip, Qt::LeftButton, {}, stripX(1));
    QTest::mouseMove(strip, stripX(4));
    QTest::mouseRelease(strip, Qt::LeftButton, {}, stripX(4));
    QCOMPARE(w.Song().LoopStart, 1);
    QCOMPARE(strip->LoopStart(), 1);

    // Deleting the last position takes the loop start back onto the layout.
    layout->setCurrentIndex(layout->model()->index(0, 1));
    QTest::keyClick(layout, Qt::Key_Delete);
    QCOMPARE(w.Song().LayoutLength, 1);
    QCOMPARE(w.Song().LoopStart, 0);
    QCOMPARE(layout->model()->data(layout->model()->index(0, 1)).toString(), QString("..."));
    w.Trigger("mnuEditUndo");
    QCOMPARE(w.Song().LayoutLength, 2);
    QCOMPARE(w.Song().LoopStart, 1);
  }

  void whilePlayingEditsLandAndSpaceTypesInTextBoxes() {
    auto w = OpenWindow();
    w.Window->SelectEngine(kEngineTMB);
    w.Cursor(1, 1);
    w.Trigger("mnuPlayPattern");
    QVERIFY(!w.Window->Stopped());
    // Following the music, the note goes into the row being played.
    const int playRow = w.Grid()->currentIndex().row() + 1;
    QTest::keyClick(w.Grid(), Qt::Key_Z);
    QVERIFY(w.Song().Patterns[0].Chan1[playRow] != kNoteEmpty);
    QVERIFY(!w.Window->Stopped());
    QCOMPARE(w.Grid()->palette().color(QPalette::Highlight) == w.Window->palette().color(QPalette::Highlight), false);

    auto* title = w.Find<QLineEdit>("txtSongTitle");
    title->setFocus();
    QTest::keyClicks(title, "a b");
    QVERIFY2(!w.Window->Stopped(), "a space typed in a text box is a space");
    QCOMPARE(w.Song().Title, std::string("a b"));
    w.Grid()->setFocus();
    QTest::keyClick(w.Grid(), Qt::Key_Space);
    QVERIFY(w.Window->Stopped());
  }

  // The proof of editing while playing: during F5 a note typed into a row not yet played,
  // undone and redone, lands in the song and is heard when its row plays, and the sound
  // goes on without a gap: what the window played is what the edited song sounds like.
  void aNoteTypedWhileTheSongPlaysIsHeardWithoutAGap() {
    // Sample for sample on the ideal machine; a real machine's sampling windows start
    // afresh at the switch, a fraction of a sample from where they stood.
    TRegSettings ideal;
    ideal.SetTiming(QStringLiteral("ideal"));
    ideal.Save();
    TWindow w({test::TTestSound::Recording});
    w.Window->show();
    w.Window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.Window.get()));
    w.Window->NoteKeys().SetLayout(QStringLiteral("standard"));
    w.Window->SelectEngine(kEngineTMB);
    TPattern& pattern = w.Song().Patterns[0];
    pattern.Length = 126;
    pattern.Chan1[1] = 20;
    w.Window->SetPatternNumber(0);
    w.Action("mnuFollowPlay")->setChecked(false);
    constexpr int kRow = 100;
    w.Cursor(kRow, 1);
    w.Trigger("mnuPlaySong");
    QVERIFY(!w.Window->Stopped());
    QTest::keyClick(w.Grid(), Qt::Key_Q);
    const std::uint8_t typed = w.Song().Patterns[0].Chan1[kRow];
    QVERIFY(typed != kNoteEmpty);
    QCOMPARE(w.Grid()->currentIndex().row() + 1, kRow + 1);  // the cursor stays with the musician
    w.Trigger("mnuEditUndo");
    QCOMPARE(w.Song().Patterns[0].Chan1[kRow], kNoteEmpty);
    w.Trigger("mnuEditRedo");
    QCOMPARE(w.Song().Patterns[0].Chan1[kRow], typed);
    QVERIFY(!w.Window->Stopped());

    // What the edited song and the song as it was sound like, played from the start.
    const auto play = [](const TSTSong& song, std::size_t samples) {
      TRecordingAudio audio;
      PlayerSettings settings;
      settings.engineIndex = song.EngineIndex();
      settings.song = &song;
      settings.timing = TRegSettings().PlaybackTiming();
      TPlayerThread player(audio, settings, {});
      player.Start();
      while (audio.PlayedPosition() < samples) QThread::msleep(5);
      player.Stop();
      auto played = audio.Samples();
      played.resize(samples);
      return played;
    };
    auto unedited = std::make_unique<TSTSong>(w.Song());
    unedited->Patterns[0].Chan1[kRow] = kNoteEmpty;
    constexpr std::size_t kLength = 30 * AudioOutput::kSampleRate;
    const auto edited = play(w.Song(), kLength);
    const auto before = play(*unedited, kLength);
    const auto change = std::mismatch(edited.begin(), edited.end(), before.begin()).first;
    QVERIFY2(change != edited.end(), "the typed note makes no difference");
    const std::size_t heard = static_cast<std::size_t>(change - edited.begin()) + AudioOutput::kSampleRate;
    QTRY_VERIFY_WITH_TIMEOUT(w.Recording->Samples().size() >= heard, 30000);
    auto recorded = w.Recording->Samples();
    recorded.resize(heard);
    QVERIFY(std::equal(recorded.begin(), recorded.end(), edited.begin()));
    w.Trigger("mnuPlayStop");
  }

  // A click on a caption's mark mutes, Ctrl+click solos; the marks and the Play menu
  // agree, and the song (its history, its modified flag) never hears of it.
  void channelCaptionsMuteAndSolo() {
    auto w = OpenWindow();
    w.Window->SelectEngine(kEngineTMB);
    w.Window->SetModified(false);
    const int steps = w.Window->Session().History().count();
    auto* captions = static_cast<TPatternHeader*>(w.Grid()->horizontalHeader());
    const auto click = [&](int column, Qt::KeyboardModifiers modifiers) {
      QTest::mouseClick(captions->viewport(), Qt::LeftButton, modifiers, captions->MarkArea(column).center());
    };
    const auto mark = [&](int column) { return captions->viewport()->grab(captions->MarkArea(column)).toImage(); };
    const QImage plain = mark(0);
    click(0, {});
    QVERIFY(w.Action("mnuMuteTone1")->isChecked());
    const QImage muted = mark(0);
    QVERIFY(muted != plain);
    click(0, {});
    QVERIFY(!w.Action("mnuMuteTone1")->isChecked());
    QCOMPARE(mark(0), plain);
    click(0, Qt::ControlModifier);
    QVERIFY(w.Action("mnuSoloTone1")->isChecked());
    QVERIFY(mark(0) != plain && mark(0) != muted);
    w.Trigger("mnuSoloTone1");
    w.Trigger("mnuMuteDrums");
    QCOMPARE(mark(0), plain);
    QVERIFY(w.Window->Playback().Silenced() == (ChannelSet{false, false, true}));
    QVERIFY(!w.Window->Modified());
    QCOMPARE(w.Window->Session().History().count(), steps);
  }

  // What a typed note lets you hear: its row, the note alone, or nothing; a muted
  // channel stays silent in the preview too.
  void notePreviewChoices() {
    const struct {
      const char* choice;
      bool muteTone2;
      bool heard;
      bool sameAsAlone;
    } cases[] = {{"row", false, true, false}, {"note", false, true, true}, {"off", false, false, false},
                 {"row", true, true, true}};
    std::vector<std::uint8_t> alone;
    for (const auto& c : cases) {
      TWindow w({test::TTestSound::Recording});
      w.Window->show();
      w.Window->NoteKeys().SetLayout(QStringLiteral("standard"));
      w.Window->Settings().SetNotePreview(QString::fromLatin1(c.choice));
      w.Window->ApplyOptions();
      w.Window->SelectEngine(kEngineTMB);
      w.Song().Patterns[0].Chan2[3] = 12;
      w.Window->SetPatternNumber(0);
      if (c.muteTone2) w.Trigger("mnuMuteTone2");
      w.Cursor(3, 1);
      QTest::keyClick(w.Grid(), Qt::Key_Z);
      QTest::qWait(400);
      const auto samples = w.Recording->Samples();
      const bool heard = std::ranges::any_of(samples, [](std::uint8_t s) { return s != 128; });
      QVERIFY2(heard == c.heard, c.choice);
      if (std::string(c.choice) == "note") alone = samples;
      if (c.sameAsAlone) QVERIFY2(samples == alone, c.choice);
      if (c.heard && !c.sameAsAlone && !alone.empty()) QVERIFY2(samples != alone, c.choice);
    }
  }

  // A MIDI key enters its own note at the cursor and moves on by Auto Inc; a key the
  // engine cannot play is not entered and the status bar says why.
  void midiKeysEnterTheirNotes() {
    auto w = OpenWindow();
    w.Window->SelectEngine(kEngineTMB);
    w.Cursor(1, 1);
    const auto press = [&](std::vector<std::uint8_t> message) {
      if (const auto key = midi::PressedKey(message)) w.Window->MidiKeyboard().KeyPressed(*key);
    };
    press({0x90, 60, 100});
    QCOMPARE(NoteName(w.Song().Patterns[0].Chan1[1]), std::string("C-4"));
    QCOMPARE(w.Grid()->currentIndex().row(), 1);
    press({0x80, 62, 0});  // a key going up enters nothing
    press({0x90, 62, 0});
    QCOMPARE(w.Song().Patterns[0].Chan1[2], kNoteEmpty);
    press({0x90, 127, 100});
    QCOMPARE(w.Song().Patterns[0].Chan1[2], kNoteEmpty);
    QVERIFY(w.Window->statusBar()->currentMessage().contains("cannot play"));
    w.Trigger("mnuPlaySong");  // step recording: keys go on entering notes while playing
    w.Action("mnuFollowPlay")->setChecked(false);
    w.Cursor(5, 1);
    press({0x91, 64, 90});
    QCOMPARE(NoteName(w.Song().Patterns[0].Chan1[5]), std::string("E-4"));
    QVERIFY(!w.Window->Stopped());
  }

  // Shift+F4 on row 16 starts the pattern there: the first rows heard are row 16's.
  void playPatternFromTheCursorStartsAtItsRow() {
    TWindow w({test::TTestSound::Recording});
    w.Window->show();
    w.Window->SelectEngine(kEngineTMB);
    TPattern& pattern = w.Song().Patterns[0];
    pattern.Length = 32;
    pattern.Chan1[1] = 24;
    pattern.Chan1[17] = 36;
    w.Window->SetPatternNumber(0);
    w.Cursor(17, 1);
    w.Trigger("mnuPlayPatternFromCursor");
    QVERIFY(!w.Window->Stopped());
    QCOMPARE(w.Window->Playback().PlayRow(), 17);
    QTRY_VERIFY(w.Recording->Samples().size() > AudioOutput::kSampleRate / 4);
    w.Trigger("mnuPlayStop");

    // The same as the song whose rows 0-15 are row 16's note played from the start.
    auto from16 = std::make_unique<TSTSong>(w.Song());
    from16->Patterns[0].Chan1[1] = 36;
    TRecordingAudio audio;
    PlayerSettings settings;
    settings.engineIndex = kEngineTMB;
    settings.song = from16.get();
    settings.patternMode = true;
    settings.timing = TRegSettings().PlaybackTiming();
    TPlayerThread player(audio, settings, {});
    player.Start();
    QTRY_VERIFY(audio.Samples().size() > AudioOutput::kSampleRate / 4);
    player.Stop();
    const auto crossings = [](const std::vector<std::uint8_t>& samples) {
      int count = 0;
      for (std::size_t i = 1; i < AudioOutput::kSampleRate / 4; ++i) count += (samples[i - 1] > 140) != (samples[i] > 140);
      return count;
    };
    const int expected = crossings(audio.Samples());
    QVERIFY(expected > 0);
    QVERIFY(std::abs(crossings(w.Recording->Samples()) - expected) <= expected / 10);
  }
};

QTEST_MAIN(EditingWindowTest)
#include "EditingWindowTest.moc"
