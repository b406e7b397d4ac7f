// Note preview latency, from a note key reaching the pattern editor:
// - KeyToFirstSample: to the first samples of the previewed row handed to an output that
//   plays at once: the editor's and the emulator's share.
// Each case runs on the 48K's timing (the default) and then on the ideal machine.
// - KeyToSound: through the player thread into the SDL device (SDL_AUDIODRIVER, dummy
//   unless set) until the device has taken the first non-silent sample: what a user
//   waits for, the device period included. One key press per repetition, so the median
//   and max rows are per key press.
// - StartAtRow: from asking for a pattern to play from a row (Shift+F4) to its first
//   samples handed to the output: the player runs silently up to the row first. Row 0
//   is F4; row 125 is the last row of a 126-row pattern at tempo 1, the longest run.
// - SwitchToEditedSong: what a player thread does when the song is edited while it
//   plays: a fresh emulator with the edited song, run silently up to the row where the
//   music is. It must stay well under the output's lead (80 ms) for the music to go on
//   without a gap.
// Both run cold (no row snapshots) and warm (the pattern's snapshots filled first, as the
// editor fills them in the background), which should cost about what row 0 does.
// - WarmPattern: filling the snapshots of that pattern, and the heap they take.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

#include "RecordingAudio.h"
#include "audio/AudioDevice.h"
#include "engines/EngineRegistry.h"
#include "machine/Machine48K.h"
#include "playback/PlayFromRow.h"
#include "playback/PlayerThread.h"
#include "playback/RowPreview.h"
#include "playback/RowSnapshots.h"
#include "song/STSong.h"
#include "editing/NoteKeys.h"
#include "editing/PatternEditor.h"

namespace {

using namespace trillix;
using namespace trillix::ui;
using TClock = std::chrono::steady_clock;

constexpr std::uint8_t kSilence = 128;

// The editor and a preview player, as the main window wires them.
class KeyPress {
 public:
  KeyPress(AudioOutput& output, int engine, MachineTiming timing)
      : preview_(output, [timing] { return timing; }), engine_(engine) {
    editor_.SetEngine(engine);
    key_.Character = U'q';
    key_.Note = NoteKeyForCharacter(TNoteKeyTable::Standard, key_.Character);
  }
  ~KeyPress() { Release(); }

  // Types the note and starts its preview; returns when the key was pressed, or nothing
  // when the engine cannot play.
  std::optional<TClock::time_point> Press() {
    preview_.Stop();
    editor_.SetCursor(1, 1);
    const auto pressed = TClock::now();
    const TEditOutcome outcome = editor_.Key(*data_, key_);
    if (!preview_.Start(PreviewRowFor(*data_, outcome.Row, engine_, outcome.Preview), *song_)) return {};
    return pressed;
  }
  // Cuts the preview playing, leaving the output idle.
  void Release() { preview_.Stop(); }

 private:
  std::unique_ptr<TSTSong> song_ = std::make_unique<TSTSong>();
  std::unique_ptr<TPatternData> data_ = std::make_unique<TPatternData>();
  TRowPreview preview_;
  TPatternEditor editor_;
  TEditKey key_;
  int engine_;
};

void KeyToFirstSample(benchmark::State& state, int engine, MachineTiming timing) {
  TRecordingAudio audio;
  KeyPress key(audio, engine, timing);
  for (auto _ : state) {
    audio.Reset();
    const auto pressed = key.Press();
    if (!pressed) {
      state.SkipWithError("the engine has no player");
      break;
    }
    std::optional<TClock::time_point> first;
    while (!(first = audio.FirstQueued())) std::this_thread::yield();
    state.SetIterationTime(std::chrono::duration<double>(*first - *pressed).count());
  }
}

// Passes everything on to the device and notes the stream position of the first
// non-silent sample queued since the last Reset().
class FirstSoundTap : public AudioOutput {
 public:
  explicit FirstSoundTap(AudioDevice& device) : device_(device) {}

  std::uint64_t Queue(std::span<const std::uint8_t> samples) override {
    const std::uint64_t start = device_.Queue(samples);
    const auto sound = std::find_if(samples.begin(), samples.end(), [](std::uint8_t s) { return s != kSilence; });
    const std::lock_guard lock(mutex_);
    if (!firstSound_ && sound != samples.end())
      firstSound_ = start + static_cast<std::uint64_t>(sound - samples.begin());
    return start;
  }
  std::uint64_t QueueBandLimited(std::span<const float> samples) override {
    const std::uint64_t start = device_.QueueBandLimited(samples);
    const auto sound = std::find_if(samples.begin(), samples.end(), [](float s) { return s != 0; });
    const std::lock_guard lock(mutex_);
    if (!firstSound_ && sound != samples.end())
      firstSound_ = start + static_cast<std::uint64_t>(sound - samples.begin());
    return start;
  }
  int BandLimitedRate() const override { return device_.BandLimitedRate(); }
  std::uint64_t PlayedPosition() override { return device_.PlayedPosition(); }
  std::uint64_t Clear() override { return device_.Clear(); }
  void WaitForRoom(std::size_t maxPending, const std::atomic<bool>* cancel,
                   const std::function<void()>& whileWaiting) override {
    device_.WaitForRoom(maxPending, cancel, whileWaiting);
  }
  std::size_t Lead() const override { return device_.Lead(); }

  std::optional<std::uint64_t> FirstSound() {
    const std::lock_guard lock(mutex_);
    return firstSound_;
  }
  void Reset() {
    const std::lock_guard lock(mutex_);
    firstSound_.reset();
  }

 private:
  AudioDevice& device_;
  std::mutex mutex_;
  std::optional<std::uint64_t> firstSound_;
};

void KeyToSound(benchmark::State& state, int engine, MachineTiming timing) {
  // One device for the whole run, opened once as the editor opens it at start-up.
  static AudioDevice device;
  static const std::string problem = [] {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return device.Open();
  }();
  if (!problem.empty()) {
    state.SkipWithError(problem.c_str());
    return;
  }
  state.counters["period"] = static_cast<double>(device.Period());
  FirstSoundTap tap(device);
  KeyPress key(tap, engine, timing);
  // Each key comes to an idle device, at any moment of its period.
  std::minstd_rand random(static_cast<unsigned>(state.thread_index()) + 1);
  std::uniform_int_distribution<int> pause(30'000, 55'000);
  for (auto _ : state) {
    state.PauseTiming();
    key.Release();
    std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
    tap.Reset();
    state.ResumeTiming();
    const auto pressed = key.Press();
    if (!pressed) {
      state.SkipWithError("the engine has no player");
      break;
    }
    std::optional<std::uint64_t> first;
    TClock::time_point heard;
    do {
      std::this_thread::sleep_for(std::chrono::microseconds(50));
      heard = TClock::now();
      first = tap.FirstSound();
    } while (!first || device.PlayedPosition() <= *first);
    state.SetIterationTime(std::chrono::duration<double>(heard - *pressed).count());
  }
}

// One 126-row pattern at tempo 1 with a note on every fourth row.
std::unique_ptr<TSTSong> LongestPatternSong(int engine) {
  auto song = std::make_unique<TSTSong>();
  song->SetEngine(SongEngineAt(engine).Id);
  TPattern& pattern = song->Patterns[0];
  pattern.Length = kMaxPatternLength;
  pattern.Tempo = 1;
  for (int row = 1; row <= pattern.Length; row += 4) pattern.Chan1[row] = static_cast<std::uint8_t>(20 + row % 12);
  song->SetLayoutEntry(0, 0);
  song->LayoutLength = 1;
  return song;
}

PlayerSettings PatternFromRow(const TSTSong& song, int row) {
  PlayerSettings settings;
  settings.engineIndex = song.EngineIndex();
  settings.song = &song;
  settings.patternMode = true;
  settings.startRow = row;
  settings.timing = MachineTiming::Spectrum48K;
  return settings;
}

// The snapshots of the pattern of `song`, filled at once; nothing when cold.
std::unique_ptr<TRowSnapshots> SnapshotsOf(const TSTSong& song, bool warm) {
  if (!warm) return nullptr;
  auto snapshots = std::make_unique<TRowSnapshots>();
  snapshots->Fill({std::make_shared<TSTSong>(song), song.EngineIndex(), MachineTiming::Spectrum48K, 0, -1});
  return snapshots;
}

void StartAtRow(benchmark::State& state, int engine, bool warm) {
  const auto song = LongestPatternSong(engine);
  const auto snapshots = SnapshotsOf(*song, warm);
  PlayerSettings settings = PatternFromRow(*song, static_cast<int>(state.range(0)));
  settings.snapshots = snapshots.get();
  TRecordingAudio audio;
  for (auto _ : state) {
    audio.Reset();
    const auto asked = TClock::now();
    TPlayerThread player(audio, settings, {});
    player.Start();
    std::optional<TClock::time_point> first;
    while (!(first = audio.FirstQueued())) std::this_thread::yield();
    state.SetIterationTime(std::chrono::duration<double>(*first - asked).count());
  }
}

void SwitchToEditedSong(benchmark::State& state, int engine, bool warm) {
  const auto song = LongestPatternSong(engine);
  const auto snapshots = SnapshotsOf(*song, warm);
  const int ticks = TicksToRow(engine, song->Patterns[0], static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (!LoadPlayerAtTick(PatternFromRow(*song, 0), ticks, snapshots.get())) {
      state.SkipWithError("the player did not reach the row");
      break;
    }
  }
}

std::size_t HeapInUse() {
  const struct mallinfo2 heap = mallinfo2();
  return heap.uordblks + heap.hblkhd;
}

void WarmPattern(benchmark::State& state, int engine) {
  const auto song = LongestPatternSong(engine);
  double bytes = 0;
  std::size_t count = 0;
  for (auto _ : state) {
    const std::size_t before = HeapInUse();
    const auto snapshots = SnapshotsOf(*song, true);
    bytes = static_cast<double>(HeapInUse() - before);
    count = snapshots->SnapshotCount();
  }
  state.counters["snapshots"] = static_cast<double>(count);
  state.counters["MB"] = bytes / 1e6;
}

// `then`: what follows the row arguments (->UseManualTime() or nothing).
#define FROM_ROW(bench, name, engine, then)                                                       \
  BENCHMARK_CAPTURE(bench, name, engine, false)->Arg(0)->Arg(63)->Arg(125) then->Unit(benchmark::kMillisecond); \
  BENCHMARK_CAPTURE(bench, name##_warm, engine, true)->Arg(63)->Arg(125) then->Unit(benchmark::kMillisecond)
#define EVERY_ENGINE(bench)          \
  bench(SpecialFx, kEngineSFX);      \
  bench(MusicBox, kEngineTMB);       \
  bench(MusicStudio, kEngineMSD);    \
  bench(Phaser1Digital, kEngineP1D); \
  bench(Phaser1Synth, kEngineP1S);   \
  bench(Savage, kEngineSVG)
#define START_AT_ROW(name, engine) FROM_ROW(StartAtRow, name, engine, ->UseManualTime())
#define SWITCH_TO_EDITED_SONG(name, engine) FROM_ROW(SwitchToEditedSong, name, engine, )
#define WARM_PATTERN(name, engine) BENCHMARK_CAPTURE(WarmPattern, name, engine)->Unit(benchmark::kMillisecond)
EVERY_ENGINE(START_AT_ROW);
EVERY_ENGINE(SWITCH_TO_EDITED_SONG);
EVERY_ENGINE(WARM_PATTERN);

double Max(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

constexpr MachineTiming k48K = MachineTiming::Spectrum48K;
constexpr MachineTiming kIdeal = MachineTiming::Ideal;

#define KEY_TO_FIRST_SAMPLE(name, engine, timing) \
  BENCHMARK_CAPTURE(KeyToFirstSample, name, engine, timing)->UseManualTime()->Unit(benchmark::kMillisecond)
KEY_TO_FIRST_SAMPLE(MusicBox_48k, kEngineTMB, k48K);
KEY_TO_FIRST_SAMPLE(MusicStudio_48k, kEngineMSD, k48K);
KEY_TO_FIRST_SAMPLE(SpecialFx_48k, kEngineSFX, k48K);
KEY_TO_FIRST_SAMPLE(MusicBox_ideal, kEngineTMB, kIdeal);
KEY_TO_FIRST_SAMPLE(MusicStudio_ideal, kEngineMSD, kIdeal);
KEY_TO_FIRST_SAMPLE(SpecialFx_ideal, kEngineSFX, kIdeal);

#define KEY_TO_SOUND(name, engine, timing)                                                          \
  BENCHMARK_CAPTURE(KeyToSound, name, engine, timing)                                               \
      ->UseManualTime()                                                                             \
      ->Unit(benchmark::kMillisecond)                                                               \
      ->Iterations(1)                                                                               \
      ->Repetitions(40)                                                                             \
      ->ReportAggregatesOnly(true)                                                                  \
      ->ComputeStatistics("max", Max)
KEY_TO_SOUND(MusicBox_48k, kEngineTMB, k48K);
KEY_TO_SOUND(SpecialFx_48k, kEngineSFX, k48K);
KEY_TO_SOUND(Savage_48k, kEngineSVG, k48K);
KEY_TO_SOUND(MusicBox_ideal, kEngineTMB, kIdeal);
KEY_TO_SOUND(SpecialFx_ideal, kEngineSFX, kIdeal);
KEY_TO_SOUND(Savage_ideal, kEngineSVG, kIdeal);

}  // namespace
