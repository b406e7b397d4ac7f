#include "playback/RowSnapshots.h"

#include <algorithm>
#include <array>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

#include "engines/EngineImages.h"
#include "machine/Machine48K.h"
#include "playback/PlayFromRow.h"
#include "playback/PlayableSong.h"
#include "playback/PlayerThread.h"
#include "song/STSong.h"

namespace trillix {

struct TRowSnapshots::Snapshot {
  int ticks;
  std::int32_t countdown;
  SilentPace pace;
  std::shared_ptr<const TSpecEmu> emu;
};

// One loaded player, known by everything its run depends on, and the snapshots of it.
struct TRowSnapshots::Place {
  int engineIndex;
  MachineTiming timing;
  int startPosition;
  std::uint16_t pc;
  std::uint16_t sp;
  std::array<std::uint8_t, 0x10000> memory;
  std::vector<Snapshot> snapshots;  // by ticks, ascending; under the store's mutex
  bool complete = false;            // filled to the pattern's end; under the store's mutex

  explicit Place(const TSpecEmu& loaded)
      : engineIndex(loaded.EngineIndex()),
        timing(loaded.Timing()),
        startPosition(loaded.StartPosition()),
        pc(loaded.Regs().pc),
        sp(loaded.Regs().sp),
        memory(loaded.Memory()) {}

  bool Matches(const TSpecEmu& loaded) const {
    return engineIndex == loaded.EngineIndex() && timing == loaded.Timing() &&
           startPosition == loaded.StartPosition() && pc == loaded.Regs().pc && sp == loaded.Regs().sp &&
           memory == loaded.Memory();
  }
};

namespace {

// The pattern a place plays, and the settings that load its player.
struct PlaceToFill {
  PlayerSettings settings;
  const TPattern* pattern;
};

std::vector<PlaceToFill> PlacesOf(const WarmRequest& request) {
  std::vector<PlaceToFill> places;
  // Without the engine's player there is nothing to run.
  if (!request.song || PlaybackImage(request.engineIndex) == nullptr) return places;
  const TSTSong& song = *request.song;
  PlayerSettings base;
  base.engineIndex = request.engineIndex;
  base.song = &song;
  base.timing = request.timing;
  if (request.pattern >= 0 && request.pattern <= kMaxPatternNumber) {
    const TPattern& pattern = song.Patterns[static_cast<std::size_t>(request.pattern)];
    if (!PatternPlaybackProblem(pattern)) {
      PlayerSettings alone = base;
      alone.patternMode = true;
      alone.pattern = request.pattern;
      places.push_back({alone, &pattern});
    }
  }
  if (request.position >= 0 && request.position < song.LayoutLength && !SongPlaybackProblem(song)) {
    const int number = std::min<int>(song.Layout[static_cast<std::size_t>(request.position)], kMaxPatternNumber);
    PlayerSettings inSong = base;
    inSong.startPosition = request.position;
    places.push_back({inSong, &song.Patterns[static_cast<std::size_t>(number)]});
  }
  return places;
}

// The worker gives way to everything else: the editor, the player thread, other programs.
void LowerThisThreadsPriority() {
#if defined(__linux__)
  sched_param lowest{};
  pthread_setschedparam(pthread_self(), SCHED_IDLE, &lowest);
#endif
}

}  // namespace

TRowSnapshots::TRowSnapshots(int rowsPerSnapshot, std::chrono::milliseconds quietSpell)
    : rowsPerSnapshot_(std::max(1, rowsPerSnapshot)), quietSpell_(quietSpell) {}

TRowSnapshots::~TRowSnapshots() = default;

void TRowSnapshots::Prod(WarmRequest request) {
  const std::lock_guard lock(mutex_);
  pending_ = std::move(request);
  pendingSince_ = std::chrono::steady_clock::now();
  fillStop_.request_stop();
  if (!worker_.joinable()) worker_ = std::jthread([this](std::stop_token stop) { Work(stop); });
  wake_.notify_all();
}

bool TRowSnapshots::Busy() const {
  const std::lock_guard lock(mutex_);
  return pending_.has_value() || filling_;
}

void TRowSnapshots::Work(std::stop_token stop) {
  LowerThisThreadsPriority();
  // Stopping the worker stops the fill it is doing.
  const std::stop_callback stopFill(stop, [this] {
    const std::lock_guard lock(mutex_);
    fillStop_.request_stop();
  });
  std::unique_lock lock(mutex_);
  while (!stop.stop_requested()) {
    if (!pending_) {
      wake_.wait(lock, stop, [this] { return pending_.has_value(); });
      continue;
    }
    // Each prod restarts the quiet spell.
    if (const auto due = pendingSince_ + quietSpell_; std::chrono::steady_clock::now() < due) {
      wake_.wait_until(lock, stop, due, [] { return false; });
      continue;
    }
    const WarmRequest request = std::move(*pending_);
    pending_.reset();
    fillStop_ = std::stop_source{};
    const std::stop_token fillStop = fillStop_.get_token();
    filling_ = true;
    lock.unlock();
    Fill(request, fillStop);
    lock.lock();
    filling_ = false;
  }
}

void TRowSnapshots::Fill(const WarmRequest& request, std::stop_token stop) {
  struct Loaded {
    std::unique_ptr<TSpecEmu> player;
    const TPattern* pattern;
    std::shared_ptr<Place> place;  // null: already complete
  };
  std::vector<Loaded> loaded;
  for (const PlaceToFill& place : PlacesOf(request)) loaded.push_back({LoadPlayerStart(place.settings), place.pattern, nullptr});
  {
    // Places not asked for now are dropped; complete ones asked for again are kept.
    const std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<Place>> kept;
    for (Loaded& each : loaded) {
      const auto same = [&](const std::shared_ptr<Place>& place) { return place->Matches(*each.player); };
      if (std::any_of(kept.begin(), kept.end(), same)) continue;
      const auto held = std::find_if(places_.begin(), places_.end(), same);
      if (held != places_.end() && (*held)->complete) {
        kept.push_back(*held);
        continue;
      }
      each.place = std::make_shared<Place>(*each.player);
      kept.push_back(each.place);
    }
    places_ = std::move(kept);
  }
  for (Loaded& each : loaded) {
    if (each.place) FillPlace(*each.place, *each.player, request.engineIndex, *each.pattern, stop);
  }
}

void TRowSnapshots::FillPlace(Place& place, TSpecEmu& player, int engineIndex, const TPattern& pattern,
                              std::stop_token stop) {
  int passed = -1;  // the ticks of the latest snapshot; -1: the player has not started
  SilentPace pace;
  for (int row = rowsPerSnapshot_; row < pattern.Length && !stop.stop_requested(); row += rowsPerSnapshot_) {
    const int ticks = TicksToRow(engineIndex, pattern, row);
    const auto countdown =
        passed < 0 ? RunSilentlyToTick(player, ticks, &pace) : ResumeSilentlyToTick(player, passed, ticks, pace);
    if (!countdown) break;
    passed = ticks;
    Snapshot snapshot{ticks, *countdown, pace, player.Clone()};
    const std::lock_guard lock(mutex_);
    place.snapshots.push_back(std::move(snapshot));
  }
  const std::lock_guard lock(mutex_);
  place.complete = !stop.stop_requested();
}

std::optional<RestoredSnapshot> TRowSnapshots::Nearest(const TSpecEmu& loaded, int ticks) const {
  std::shared_ptr<const TSpecEmu> emu;
  RestoredSnapshot restored;
  {
    const std::lock_guard lock(mutex_);
    const auto place = std::find_if(places_.begin(), places_.end(),
                                    [&](const std::shared_ptr<Place>& each) { return each->Matches(loaded); });
    if (place == places_.end()) return std::nullopt;
    const auto& snapshots = (*place)->snapshots;
    const auto after = std::upper_bound(snapshots.begin(), snapshots.end(), ticks,
                                        [](int wanted, const Snapshot& snapshot) { return wanted < snapshot.ticks; });
    if (after == snapshots.begin()) return std::nullopt;
    const Snapshot& nearest = *std::prev(after);
    emu = nearest.emu;
    restored.ticks = nearest.ticks;
    restored.countdown = nearest.countdown;
    restored.pace = nearest.pace;
  }
  restored.emu = emu->Clone();
  return restored;
}

std::size_t TRowSnapshots::SnapshotCount() const {
  const std::lock_guard lock(mutex_);
  std::size_t count = 0;
  for (const auto& place : places_) count += place->snapshots.size();
  return count;
}

}  // namespace trillix
