// Starting a player inside a pattern from a snapshot kept at a row start: the same
// samples as running it silently from the pattern's start, in every engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "../support/RecordingAudio.h"
#include "machine/Machine48K.h"
#include "playback/PlayFromRow.h"
#include "playback/PlayerThread.h"
#include "playback/RowSnapshots.h"
#include "song/STSong.h"

namespace trillix {
namespace {

using namespace std::chrono_literals;

constexpr std::array<const char*, 6> kEngines{"SFX", "TMB", "MSD", "P1D", "P1S", "SVG"};
constexpr int kRows = 32;

// Two 32-row patterns with notes in both channels; the layout plays 0 then 1.
std::shared_ptr<TSTSong> TwoPatternSong(const char* engine) {
  auto song = std::make_shared<TSTSong>();
  song->SetEngine(engine);
  for (int number = 0; number < 2; ++number) {
    TPattern& pattern = song->Patterns[static_cast<std::size_t>(number)];
    pattern.Length = kRows;
    pattern.Tempo = 3;
    for (int row = 1; row <= kRows; row += 3) pattern.Chan1[row] = static_cast<std::uint8_t>(20 + number * 5 + row % 12);
    for (int row = 2; row <= kRows; row += 5) pattern.Chan2[row] = static_cast<std::uint8_t>(30 + row % 7);
  }
  song->SetLayoutEntry(0, 0);
  song->SetLayoutEntry(1, 1);
  song->LayoutLength = 2;
  return song;
}

PlayerSettings PlaceOf(const TSTSong& song, bool patternMode) {
  PlayerSettings settings;
  settings.engineIndex = song.EngineIndex();
  settings.song = &song;
  settings.timing = MachineTiming::Spectrum48K;
  settings.patternMode = patternMode;
  settings.pattern = 1;
  settings.startPosition = 1;
  return settings;
}

WarmRequest RequestFor(const std::shared_ptr<TSTSong>& song, int pattern, int position) {
  return {song, song->EngineIndex(), MachineTiming::Spectrum48K, pattern, position};
}

// What a player started at `ticks` plays in its first second.
std::vector<std::uint8_t> Heard(const PlayerSettings& settings, int ticks, const TRowSnapshots* snapshots) {
  auto start = LoadPlayerAtTick(settings, ticks, snapshots);
  EXPECT_TRUE(start);
  if (!start) return {};
  AlignFrame(*start->emu, start->countdown, start->emu->FrameLength());
  std::vector<std::uint8_t> samples;
  start->emu->SetFrameSink([&](FrameSamples frame) { samples.insert(samples.end(), frame.begin(), frame.end()); });
  for (int frame = 0; frame < 50; ++frame) start->emu->Run(true);
  return samples;
}

bool HasSnapshotFor(const TRowSnapshots& snapshots, const PlayerSettings& settings, int ticks) {
  return snapshots.Nearest(*LoadPlayerStart(settings), ticks).has_value();
}

TEST(RowSnapshots, AStartFromASnapshotSoundsExactlyLikeTheFullSilentRun) {
  for (const char* engine : kEngines) {
    const auto song = TwoPatternSong(engine);
    TRowSnapshots snapshots;
    snapshots.Fill(RequestFor(song, 1, 1));
    for (const bool patternMode : {true, false}) {
      const PlayerSettings settings = PlaceOf(*song, patternMode);
      // On a snapshot's row, between two, and the last row.
      for (const int row : {TRowSnapshots::kRowsPerSnapshot, TRowSnapshots::kRowsPerSnapshot + 2, kRows - 1}) {
        SCOPED_TRACE(std::string(engine) + (patternMode ? " pattern" : " song") + " row " + std::to_string(row));
        const int ticks = TicksToRow(settings.engineIndex, song->Patterns[1], row);
        ASSERT_TRUE(HasSnapshotFor(snapshots, settings, ticks));
        const auto full = Heard(settings, ticks, nullptr);
        ASSERT_TRUE(std::any_of(full.begin(), full.end(), [&](std::uint8_t s) { return s != full[0]; }));
        EXPECT_EQ(Heard(settings, ticks, &snapshots), full);
      }
    }
  }
}

TEST(RowSnapshots, AnEditOrAnotherPlaceDropsTheSnapshotsThatNoLongerMatch) {
  const auto song = TwoPatternSong("TMB");
  TRowSnapshots snapshots;
  snapshots.Fill(RequestFor(song, 0, 1));
  const std::size_t filled = snapshots.SnapshotCount();
  ASSERT_GT(filled, 0u);
  const int ticks = TicksToRow(song->EngineIndex(), song->Patterns[1], kRows - 1);

  // Pattern 1 (at position 1) edited: the song's snapshots are refilled for the edit,
  // pattern 0's stay.
  auto edited = std::make_shared<TSTSong>(*song);
  edited->Patterns[1].Chan1[10] = 40;
  snapshots.Fill(RequestFor(edited, 0, 1));
  EXPECT_FALSE(HasSnapshotFor(snapshots, PlaceOf(*song, false), ticks));
  EXPECT_TRUE(HasSnapshotFor(snapshots, PlaceOf(*edited, false), ticks));
  PlayerSettings patternZero = PlaceOf(*edited, true);
  patternZero.pattern = 0;
  EXPECT_TRUE(HasSnapshotFor(snapshots, patternZero, ticks));
  EXPECT_EQ(snapshots.SnapshotCount(), filled);

  // Another pattern asked for: only its snapshots are kept.
  snapshots.Fill(RequestFor(edited, 1, -1));
  EXPECT_FALSE(HasSnapshotFor(snapshots, patternZero, ticks));
  EXPECT_FALSE(HasSnapshotFor(snapshots, PlaceOf(*edited, false), ticks));
  EXPECT_TRUE(HasSnapshotFor(snapshots, PlaceOf(*edited, true), ticks));
}

TEST(RowSnapshots, TheWorkerFillsOnlyTheLatestOfQuickProds) {
  const auto song = TwoPatternSong("SFX");
  auto edited = std::make_shared<TSTSong>(*song);
  edited->Patterns[1].Chan2[4] = 44;
  TRowSnapshots snapshots(TRowSnapshots::kRowsPerSnapshot, 20ms);
  snapshots.Prod(RequestFor(song, 1, -1));
  snapshots.Prod(RequestFor(edited, 1, -1));
  EXPECT_TRUE(snapshots.Busy());
  for (int i = 0; i < 1000 && snapshots.Busy(); ++i) std::this_thread::sleep_for(5ms);
  ASSERT_FALSE(snapshots.Busy());
  const int ticks = TicksToRow(song->EngineIndex(), song->Patterns[1], kRows - 1);
  EXPECT_TRUE(HasSnapshotFor(snapshots, PlaceOf(*edited, true), ticks));
  EXPECT_FALSE(HasSnapshotFor(snapshots, PlaceOf(*song, true), ticks));
}

// The first second a player thread queues when started at `row`.
std::vector<std::uint8_t> ThreadStartedAt(PlayerSettings settings, int row) {
  settings.startRow = row;
  TRecordingAudio audio;
  TPlayerThread thread(audio, settings, {});
  thread.Start();
  constexpr std::size_t count = AudioOutput::kSampleRate;
  for (int i = 0; i < 1000 && audio.PlayedPosition() < count; ++i) std::this_thread::sleep_for(2ms);
  thread.Stop();
  std::vector<std::uint8_t> samples = audio.Samples();
  EXPECT_GE(samples.size(), count);
  samples.resize(count);
  return samples;
}

TEST(RowSnapshots, APlayerThreadStartsAlikeWithAColdAWarmAndNoStore) {
  const auto song = TwoPatternSong("SVG");
  for (const bool patternMode : {true, false}) {
    SCOPED_TRACE(patternMode ? "pattern" : "song");
    PlayerSettings settings = PlaceOf(*song, patternMode);
    const auto alone = ThreadStartedAt(settings, kRows - 3);
    TRowSnapshots snapshots;
    settings.snapshots = &snapshots;
    EXPECT_EQ(ThreadStartedAt(settings, kRows - 3), alone);
    snapshots.Fill(RequestFor(song, 1, 1));
    ASSERT_GT(snapshots.SnapshotCount(), 0u);
    EXPECT_EQ(ThreadStartedAt(settings, kRows - 3), alone);
  }
}

}  // namespace
}  // namespace trillix
