#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "machine/MachineTiming.h"

namespace trillix {

class AudioOutput;
class TRowSnapshots;
class TSpecEmu;
class TSTSong;
struct TPattern;

// What a player thread plays. The song is copied by the constructor, on the caller's
// thread; the thread plays its own copy.
struct PlayerSettings {
  int engineIndex = 0;             // emulator image to load (EngineRegistry.h)
  const TSTSong* song = nullptr;   // may be null for the about box's tune
  int startPosition = 0;           // song position to start from in song mode
  // The row (from 0) of the start position, or of the pattern, to start at. The player
  // runs silently up to it, so it is heard in the state the music has reached there.
  int startRow = 0;
  bool patternMode = false;        // play one pattern over and over instead of the song
  int pattern = 0;                 // the pattern number in pattern mode
  bool loopPattern = false;        // pattern mode: it repeats at full volume until stopped
  int volume = 100;                // percentage, 0-100
  // The machine's timing model; front ends pass the user's choice (48K by default).
  MachineTiming timing = MachineTiming::Ideal;
  // Previews: a first frame in which the player only waits, halted and silent, for its
  // first interrupt is not queued, so that the first sound comes at once.
  bool skipStartWait = false;
  // Snapshots of players at row starts (may be null; must outlive the thread): a start
  // inside a pattern, and a switch to an edited song, run silently only from the nearest
  // one that matches, when there is one.
  const TRowSnapshots* snapshots = nullptr;
};

// The three notifications of a playing thread. They are called on the player's own
// thread, never on the caller's: a user interface must marshal them to its own thread
// (for Qt, QMetaObject::invokeMethod with Qt::QueuedConnection) and must not call
// Stop() from inside one.
struct PlayerCallbacks {
  // A song position (or, in pattern mode, the pattern) starts, including the first.
  std::function<void()> positionStarted;
  // One timing step of the engine.
  std::function<void()> tick;
  // The thread has stopped and released its emulator; the last call of a run.
  std::function<void()> finished;
};

// Plays a song or one pattern in real time on a thread of its own, through `device`
// (which may be a silent, unopened device). Position and tick notifications are
// released when the audio they belong to is heard, not when it was emulated.
// In pattern mode the pattern plays once at the set volume; when it starts over the
// thread goes on muted until it is stopped, unless it loops.
// SwitchSong hands the thread an edited song while it plays: at the next row start
// that the edited song also has, the thread goes on with it from that place.
class TPlayerThread {
 public:
  // Loads the engine and the song (or pattern) of `settings` into a new emulator, on the
  // calling thread: the song is not touched after this returns.
  TPlayerThread(AudioOutput& device, const PlayerSettings& settings, PlayerCallbacks callbacks);
  // Plays an emulator that is already loaded and set up to run; only the pattern mode and
  // the volume of `settings` are used.
  TPlayerThread(AudioOutput& device, std::unique_ptr<TSpecEmu> loaded, const PlayerSettings& settings,
                PlayerCallbacks callbacks);
  ~TPlayerThread();  // stops
  TPlayerThread(const TPlayerThread&) = delete;
  TPlayerThread& operator=(const TPlayerThread&) = delete;

  // Starts playing. Does nothing when already started or stopped.
  void Start();
  // Ends playback at once: the thread finishes its current frame, drops the audio still
  // queued and calls `finished`. Returns when the thread has ended. Safe to call twice.
  void Stop();
  bool IsRunning() const;

  // Plays `edited` from the next row start on, keeping the place (layout position, or
  // the pattern, and row). When the edited song lacks the row (a shorter pattern, a
  // shorter layout), or the position has played for so long that running up to the row
  // would outlast the output's lead, the switch waits for the next position start. Any thread may call
  // it; a later call replaces an edit not yet switched to. Ignored without a song.
  void SwitchSong(std::shared_ptr<const TSTSong> edited);
  // Pattern mode: whether the pattern repeats at full volume; any thread may change it.
  void SetLoopPattern(bool loop);
  // How many times the thread has gone on with an edited song.
  int SongSwitches() const;

  // Samples of this thread heard so far, by the device's clock; after Stop, all it had
  // heard.
  std::uint64_t SamplesPlayed() const;

 private:
  struct Event {
    std::uint64_t at;  // the sample the event belongs to: in its frame, then in the stream
    bool isPosition;
  };

  // A row start in the song the thread plays: the position (0 in pattern mode), the row,
  // and the T-states left in the frame when it came.
  struct RowStart {
    int position;
    int row;
    std::int32_t countdown;
  };

  void Load(const PlayerSettings& settings);
  void Body();
  void Attach(TSpecEmu& emu, int volume);
  void RunFirstFrame();
  void NoteRowStart(int row);
  void SwitchAtRowStart();
  const TPattern& PlayingPattern() const;
  void OnPatternStart();
  void OnTick();
  void QueueEvent(bool isPosition);
  template <class Sample>
  void EndOfFrame(std::span<const Sample> samples);
  std::uint64_t QueueFrame(std::span<const std::uint8_t> samples);
  std::uint64_t QueueFrame(std::span<const float> samples);
  void ReleaseHeardEvents();

  AudioOutput& device_;
  PlayerSettings settings_;
  PlayerCallbacks callbacks_;
  std::unique_ptr<TSpecEmu> emu_;
  std::thread thread_;
  std::atomic<bool> stopRequested_{false};
  std::atomic<bool> running_{false};
  std::atomic<std::uint64_t> samplesPlayed_{0};

  std::shared_ptr<const TSTSong> song_;     // what the emulator plays; null: no song
  bool playsSong_ = false;                  // set before the thread starts, read by any
  std::mutex switchMutex_;
  std::shared_ptr<const TSTSong> edited_;   // waiting for a row start; under switchMutex_
  std::atomic<int> switches_{0};
  std::atomic<bool> loopPattern_{false};
  int position_ = -1;                       // layout position playing (pattern mode: 0)
  int ticks_ = 0;                           // timing steps since the position started
  int framesInPosition_ = 0;                // frames run since the position started
  std::optional<RowStart> rowStart_;        // the latest one in the frame being emulated
  bool silentTail_ = false;                 // a switched-to player runs to its frame's end

  bool started_ = false;
  int patternStarts_ = 0;
  bool queuedAny_ = false;
  bool inStartWait_ = false;                 // the frame ending is the wait for the first interrupt
  std::uint64_t firstSample_ = 0;            // stream position of this thread's first sample
  std::vector<Event> frameEvents_;           // fired during the frame being emulated
  std::deque<Event> waitingEvents_;          // emulated, not yet heard
};

}  // namespace trillix
