#pragma once
// Copies of a player's whole state kept at row starts, so that a start inside a pattern
// runs silently only from the nearest copy instead of from the pattern's start.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

#include "machine/MachineTiming.h"
#include "playback/PlayFromRow.h"

namespace trillix {

class TSpecEmu;
class TSTSong;
struct TPattern;

// The places to keep snapshots for: the song's pattern played alone and its layout
// position played as a song, in one engine and timing, as the player thread loads them.
struct WarmRequest {
  std::shared_ptr<const TSTSong> song;
  int engineIndex = 0;
  MachineTiming timing = MachineTiming::Ideal;
  int pattern = -1;   // pattern-mode starts of this pattern; -1: none
  int position = -1;  // song-mode starts at this layout position; -1: none
};

// A snapshot copied out of the store: the player's state `ticks` timing steps after its
// position start, with the T-states then left in its frame.
struct RestoredSnapshot {
  std::unique_ptr<TSpecEmu> emu;
  int ticks = 0;
  std::int32_t countdown = 0;
  SilentPace pace;  // what the run that made it had learnt
};

// Snapshots are taken by a silent run of each place's player every `rowsPerSnapshot`
// rows through its pattern. They belong to the exact player state a load gives (engine,
// timing, start position, registers and every byte of memory), so a snapshot is never
// used for a player it does not match: an edited song simply finds none and runs from
// the start. Filling a request drops the snapshots of every other place. Thread-safe.
class TRowSnapshots {
 public:
  // Each snapshot holds a whole machine (some 82 KB, 5.1 MB for a 126-row pattern); every
  // second row, a starting player runs at most one row silently: a millisecond or two in
  // the slowest engine at the slowest tempo.
  static constexpr int kRowsPerSnapshot = 2;
  // Prods closer together than this (typing, moving the cursor) start one fill.
  static constexpr std::chrono::milliseconds kQuietSpell{150};

  explicit TRowSnapshots(int rowsPerSnapshot = kRowsPerSnapshot, std::chrono::milliseconds quietSpell = kQuietSpell);
  ~TRowSnapshots();
  TRowSnapshots(const TRowSnapshots&) = delete;
  TRowSnapshots& operator=(const TRowSnapshots&) = delete;

  // Fills `request` on a low-priority worker once no other prod has come for the quiet
  // spell. A later prod replaces one not yet begun and stops a fill in progress.
  void Prod(WarmRequest request);
  // Fills `request` on the calling thread, stopping early when `stop` is requested.
  // Places whose snapshots are already complete are kept as they are.
  void Fill(const WarmRequest& request, std::stop_token stop = {});
  // A prod is waiting or being filled.
  bool Busy() const;

  // A copy of the latest snapshot at or before `ticks` of the player `loaded` (loaded
  // and set to start, not yet run), or nothing when there is none.
  std::optional<RestoredSnapshot> Nearest(const TSpecEmu& loaded, int ticks) const;
  // The snapshots held, over all places.
  std::size_t SnapshotCount() const;

 private:
  struct Place;
  struct Snapshot;

  void FillPlace(Place& place, TSpecEmu& player, int engineIndex, const TPattern& pattern, std::stop_token stop);
  void Work(std::stop_token stop);

  const int rowsPerSnapshot_;
  const std::chrono::milliseconds quietSpell_;
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<Place>> places_;
  std::condition_variable_any wake_;
  std::optional<WarmRequest> pending_;
  std::chrono::steady_clock::time_point pendingSince_;
  std::stop_source fillStop_;  // stops the fill in progress
  bool filling_ = false;
  std::jthread worker_;  // started by the first prod; declared last so it stops first
};

}  // namespace trillix
