// A player thread switching to an edited song while it plays, and looping a pattern.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "../support/RecordingAudio.h"
#include "engines/EngineRegistry.h"
#include "playback/PlayFromRow.h"
#include "playback/PlayerThread.h"
#include "song/STSong.h"

namespace trillix {
namespace {

using namespace std::chrono_literals;

constexpr std::array<const char*, 6> kEngines{"SFX", "TMB", "MSD", "P1D", "P1S", "SVG"};
constexpr std::uint8_t kFirst = 24, kSecond = 31;

// One 24-row pattern: a note from row 0 and, when `edited`, another from row 16.
std::shared_ptr<TSTSong> HeldNoteSong(const char* engine, bool edited) {
  auto song = std::make_shared<TSTSong>();
  song->SetEngine(engine);
  TPattern& pattern = song->Patterns[0];
  pattern.Length = 24;
  pattern.Tempo = 12;
  pattern.Chan1[1] = kFirst;
  pattern.Chan2[1] = kNoteRest;
  if (edited) pattern.Chan1[17] = kSecond;
  song->SetLayoutEntry(0, 0);
  song->LayoutLength = 1;
  return song;
}

// The first `count` samples a player thread queues; `onTick` is called on the player's
// thread with the number of ticks so far.
std::vector<std::uint8_t> Record(const PlayerSettings& settings, std::size_t count,
                                 std::function<void(TPlayerThread&, int)> onTick = {}, int* switches = nullptr) {
  TRecordingAudio audio;
  std::unique_ptr<TPlayerThread> thread;
  PlayerCallbacks callbacks;
  callbacks.tick = [&, ticks = 0]() mutable {
    if (onTick) onTick(*thread, ++ticks);
  };
  thread = std::make_unique<TPlayerThread>(audio, settings, std::move(callbacks));
  thread->Start();
  for (int i = 0; i < 2000 && audio.PlayedPosition() < count; ++i) std::this_thread::sleep_for(5ms);
  thread->Stop();
  if (switches) *switches = thread->SongSwitches();
  std::vector<std::uint8_t> samples = audio.Samples();
  EXPECT_GE(samples.size(), count);
  samples.resize(count);
  return samples;
}

TEST(SongSwitch, AnEditMadeWhilePlayingIsHeardInPlaceWithoutAGap) {
  for (const char* engine : kEngines) {
    SCOPED_TRACE(engine);
    const auto original = HeldNoteSong(engine, false);
    const auto edited = HeldNoteSong(engine, true);
    PlayerSettings settings;
    settings.engineIndex = original->EngineIndex();
    settings.song = edited.get();
    constexpr std::size_t count = 8 * AudioOutput::kSampleRate;
    const auto reference = Record(settings, count);
    settings.song = original.get();
    ASSERT_NE(Record(settings, count), reference) << "the edited row is not reached";

    // The song played unedited and edited when row 4 has begun.
    const int rowFour = TicksToRow(settings.engineIndex, original->Patterns[0], 4);
    int switches = 0;
    const auto heard = Record(
        settings, count,
        [&](TPlayerThread& thread, int ticks) {
          if (ticks == rowFour) thread.SwitchSong(edited);
        },
        &switches);
    EXPECT_EQ(switches, 1);
    EXPECT_EQ(heard, reference);
  }
}

}  // namespace
}  // namespace trillix
