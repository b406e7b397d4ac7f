// How the display follows playback: layout positions on position starts, pattern rows on
// the engines' timing steps, the end of pattern playback and the restored cursor.
#include <QtTest>
#include <memory>

#include "song/STSong.h"
#include "ui/mainwindow/PlayFollower.h"

using namespace trillix;
using namespace trillix::ui;

class PlayFollowerTest : public QObject {
  Q_OBJECT

 private slots:
  void songLoopsBackToTheLoopStart() {
    auto song = std::make_unique<TSTSong>();
    song->SetLayoutEntry(0, 2);
    song->SetLayoutEntry(1, 5);
    song->LoopStart = 1;
    TPlayFollower follower;
    follower.StartSong(0);
    QList<int> positions;
    for (int i = 0; i < 4; ++i) {
      const TPositionStep step = follower.PositionStarted(*song);
      QVERIFY(!step.StopPlayback);
      QCOMPARE(follower.PlayRow(), 1);
      positions << step.LayoutPosition;
    }
    QCOMPARE(positions, (QList<int>{0, 1, 1, 1}));
  }

  void songFromCurrentPositionStartsThere() {
    auto song = std::make_unique<TSTSong>();
    for (int pos = 0; pos < 3; ++pos) song->SetLayoutEntry(pos, static_cast<std::uint8_t>(pos));
    TPlayFollower follower;
    follower.StartSong(2);
    QCOMPARE(follower.PositionStarted(*song).LayoutPosition, 2);
    QCOMPARE(follower.PositionStarted(*song).LayoutPosition, 0);  // loop start
  }

  void patternPlaysOnceThenStops() {
    auto song = std::make_unique<TSTSong>();
    song->LayoutLength = 0;  // pattern playback ignores the layout
    TPlayFollower follower;
    follower.StartPattern();
    TPositionStep first = follower.PositionStarted(*song);
    QVERIFY(!first.StopPlayback);
    QCOMPARE(first.LayoutPosition, -1);
    follower.Tick(kEngineTMB, song->Patterns[0]);
    QCOMPARE(follower.PlayRow(), 2);
    TPositionStep second = follower.PositionStarted(*song);
    QVERIFY(second.StopPlayback);
    QCOMPARE(follower.PlayRow(), 1);
  }

  void aStartInsideAPatternGoesOnFromItsRow() {
    auto song = std::make_unique<TSTSong>();
    for (int pos = 0; pos < 2; ++pos) song->SetLayoutEntry(pos, 0);
    song->Patterns[0].Tempo = 11;  // Special FX: 10 ticks a row
    song->Patterns[0].Length = 32;
    TPlayFollower follower;
    follower.StartSong(0, 16, 160);
    QCOMPARE(follower.PlayRow(), 17);
    QCOMPARE(follower.SongPosition(), 0);
    for (int i = 0; i < 10; ++i) follower.Tick(kEngineSFX, song->Patterns[0]);
    QCOMPARE(follower.PlayRow(), 18);
    QCOMPARE(follower.PositionStarted(*song).LayoutPosition, 1);
    QCOMPARE(follower.PlayRow(), 1);

    // A pattern started inside ends when it comes round, unless it loops.
    follower.StartPattern(4, 40);
    QCOMPARE(follower.PlayRow(), 5);
    QVERIFY(follower.PositionStarted(*song).StopPlayback);
    follower.StartPattern(4, 40, true);
    for (int i = 0; i < 3; ++i) QVERIFY(!follower.PositionStarted(*song).StopPlayback);
    QCOMPARE(follower.PlayRow(), 1);
  }

  void rowsFollowTheEngineTicks_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<int>("tempo");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("row");
    // Special FX: a row every (21 - tempo) ticks.
    QTest::newRow("SFX tempo 20, every tick") << 0 << 20 << 16 << 5 << 6;
    QTest::newRow("SFX tempo 1, 19 ticks") << 0 << 1 << 16 << 19 << 1;
    QTest::newRow("SFX tempo 1, 20 ticks") << 0 << 1 << 16 << 20 << 2;
    QTest::newRow("SFX tempo 14, 21 ticks") << 0 << 14 << 16 << 21 << 4;
    QTest::newRow("SFX stays on the last row") << 0 << 20 << 4 << 10 << 4;
    QTest::newRow("SFX tempo 21 counts as 1 tick") << 0 << 21 << 16 << 3 << 4;
    QTest::newRow("SFX tempo 40 counts as 1 tick") << 0 << 40 << 16 << 3 << 4;
    // Phaser1: a row every (17 - tempo) ticks, at least every tick.
    QTest::newRow("P1D tempo 14, 6 ticks") << 3 << 14 << 16 << 6 << 3;
    QTest::newRow("P1S tempo 17, every tick") << 4 << 17 << 16 << 3 << 4;
    QTest::newRow("P1S tempo 20, every tick") << 4 << 20 << 16 << 3 << 4;
    QTest::newRow("P1D stays on the last row") << 3 << 16 << 3 << 9 << 3;
    // The Music Box, The Music Studio, Savage: a row per tick, whatever the tempo.
    QTest::newRow("TMB a row per tick") << 1 << 1 << 16 << 5 << 6;
    QTest::newRow("MSD stays on the last row") << 2 << 14 << 4 << 9 << 4;
    QTest::newRow("SVG a row per tick") << 5 << 20 << 16 << 15 << 16;
  }

  void rowsFollowTheEngineTicks() {
    QFETCH(int, engine);
    QFETCH(int, tempo);
    QFETCH(int, length);
    QFETCH(int, ticks);
    QFETCH(int, row);
    auto song = std::make_unique<TSTSong>();
    song->Patterns[0].Tempo = tempo;
    song->Patterns[0].Length = length;
    TPlayFollower follower;
    follower.StartSong(0);
    follower.PositionStarted(*song);
    for (int i = 0; i < ticks; ++i) follower.Tick(engine, song->Patterns[0]);
    QCOMPARE(follower.PlayRow(), row);
  }

  void aNewPositionRestartsTheTickCount() {
    auto song = std::make_unique<TSTSong>();
    song->Patterns[0].Tempo = 11;  // Special FX: 10 ticks a row
    TPlayFollower follower;
    follower.StartSong(0);
    follower.PositionStarted(*song);
    for (int i = 0; i < 7; ++i) follower.Tick(kEngineSFX, song->Patterns[0]);
    follower.PositionStarted(*song);
    for (int i = 0; i < 7; ++i) follower.Tick(kEngineSFX, song->Patterns[0]);
    QCOMPARE(follower.PlayRow(), 1);
    for (int i = 0; i < 3; ++i) follower.Tick(kEngineSFX, song->Patterns[0]);
    QCOMPARE(follower.PlayRow(), 2);
  }

  void onlyTheLatestPlaybackIsCurrent() {
    TPlayFollower follower;
    const unsigned first = follower.StartSong(0);
    QVERIFY(follower.IsCurrent(first));
    const unsigned second = follower.StartPattern();
    QVERIFY(!follower.IsCurrent(first));
    QVERIFY(follower.IsCurrent(second));
  }

  void restoredCursor_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("restoredRow");
    QTest::addColumn<int>("restoredColumn");
    QTest::newRow("still there") << 7 << 3 << 16 << 5 << 7 << 3;
    QTest::newRow("pattern got shorter") << 15 << 3 << 8 << 5 << 0 << 3;
    QTest::newRow("engine has fewer columns") << 2 << 11 << 16 << 5 << 2 << 0;
    QTest::newRow("nothing saved") << -1 << -1 << 16 << 5 << 0 << 0;
  }

  void restoredCursor() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(int, restoredRow);
    QFETCH(int, restoredColumn);
    QCOMPARE(TPlayFollower::RestoredCursor({row, column}, rows, columns),
             (TGridCell{restoredRow, restoredColumn}));
  }
};

QTEST_MAIN(PlayFollowerTest)
#include "PlayFollowerTest.moc"
