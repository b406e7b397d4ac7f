#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <thread>
#include <vector>

#include "machine/MachineTiming.h"

namespace trillix {

class AudioOutput;
class TSpecEmu;
class TSTSong;

// What a player thread plays. The song is read only inside Start(), on the caller's
// thread; after that the thread keeps nothing of it.
struct PlayerSettings {
  int engineIndex = 0;             // emulator image to load (EngineRegistry.h)
  const TSTSong* song = nullptr;   // may be null for the about box's tune
  int startPosition = 0;           // song position to start from in song mode
  bool patternMode = false;        // play one pattern over and over instead of the song
  int pattern = 0;                 // the pattern number in pattern mode
  int volume = 100;                // percentage, 0-100
  // The machine's timing model; front ends pass the user's choice (48K by default).
  MachineTiming timing = MachineTiming::Ideal;
  // Previews: a first frame in which the player only waits, halted and silent, for its
  // first interrupt is not queued, so that the first sound comes at once.
  bool skipStartWait = false;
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
// thread goes on muted until it is stopped.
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

  // Samples of this thread heard so far, by the device's clock; after Stop, all it had
  // heard.
  std::uint64_t SamplesPlayed() const;

 private:
  struct Event {
    std::uint64_t at;  // the sample the event belongs to: in its frame, then in the stream
    bool isPosition;
  };

  void Body();
  void RunFirstFrame();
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

  bool started_ = false;
  int patternStarts_ = 0;
  bool queuedAny_ = false;
  bool inStartWait_ = false;                 // the frame ending is the wait for the first interrupt
  std::uint64_t firstSample_ = 0;            // stream position of this thread's first sample
  std::vector<Event> frameEvents_;           // fired during the frame being emulated
  std::deque<Event> waitingEvents_;          // emulated, not yet heard
};

}  // namespace trillix
