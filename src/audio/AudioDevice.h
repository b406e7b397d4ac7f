#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "playback/AudioOutput.h"
#include "playback/SampleHistory.h"

namespace trillix {

// What the sound output plays: the classic sampler's 8-bit samples at 44100 Hz, or the
// band-limited output at the sound card's own rate (as 16-bit samples).
enum class SoundPath { Classic, BandLimited };

// The program's one sound output, mono: a classic stream (unsigned 8-bit PCM at 44100 Hz,
// silence 128) or a band-limited one at the card's own rate, chosen when it is opened.
//
// Producers push samples with Queue() and pace themselves on the device's own clock with
// WaitForRoom(): the emulator runs a few frames ahead of what is heard, never more.
// When the device could not be opened (or was never opened) it stays usable as a silent
// device: samples are discarded at the rate a real device would play them, so playback
// and previews keep real-time pace and positions still advance.
//
// All members are safe to call from several threads (the editor's preview emulator and
// a player thread may share the device).
class AudioDevice final : public AudioOutput {
 public:
  static constexpr std::size_t kFrameSamples = 882;      // one emulated frame, 20 ms
  static constexpr std::size_t kDefaultLead = 4 * kFrameSamples;  // 80 ms

  AudioDevice();
  ~AudioDevice() override;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Opens the default output device. Returns an empty string on success, otherwise the
  // message to show ("The sound output could not be opened.\n\n" + the system's reason);
  // the device then stays silent.
  std::string Open(SoundPath path = SoundPath::Classic);
  void Close();
  bool IsOpen() const;
  // Samples the open device takes at a time: the shortest period it kept pace with when
  // it was opened (256, 512 or 1024); 0 when silent.
  std::size_t Period() const;

  // Hands samples over for playing and returns the stream position of the first one
  // (the count of samples queued before it since the device was created).
  std::uint64_t Queue(std::span<const std::uint8_t> samples) override;
  std::uint64_t QueueBandLimited(std::span<const float> samples) override;
  // The open band-limited stream's rate; 0 for a classic or a silent device.
  int BandLimitedRate() const override;

  // Stream position of the next sample to be heard: everything before it has been played.
  std::uint64_t PlayedPosition() override;
  // Samples queued but not yet played.
  std::size_t Pending();

  // Sleeps until at most `maxPending` samples are waiting, or until `cancel` becomes true.
  // `whileWaiting` runs every few milliseconds meanwhile (and once before returning).
  void WaitForRoom(std::size_t maxPending, const std::atomic<bool>* cancel = nullptr,
                   const std::function<void()>& whileWaiting = {}) override;
  // How many samples real-time producers keep queued at most: enough to ride out a late
  // wake-up, little enough that what is heard follows the emulator closely.
  void SetLead(std::size_t samples);
  std::size_t Lead() const override;

  // Waits until one more frame fits within the lead, then queues it: the pacing sink for
  // any emulator that plays in real time.
  void PlayFrame(std::span<const std::uint8_t> frame);
  // Drops everything not yet played, so playback falls silent at once. Returns the
  // stream position where playback ended.
  std::uint64_t Clear() override;
  // Waits until everything queued has been played.
  void Drain();
  // Fills `out` with the samples heard most recently, the last one being the sample
  // playing now: what an oscilloscope of the output shows.
  void HeardSamples(std::span<std::uint8_t> out);

 private:
  std::size_t PendingLocked();
  // Queues samples already in the device's format: `count` samples of `bytes`, and
  // their picture for the oscilloscope.
  std::uint64_t QueueLocked(const void* bytes, std::size_t count, std::span<const std::uint8_t> picture);
  std::chrono::nanoseconds DurationOf(std::uint64_t samples) const;
  // Lets a device held after running dry play again.
  void ReleaseLocked();

  mutable std::mutex mutex_;
  std::atomic<std::size_t> lead_{kDefaultLead};
  std::uint32_t device_ = 0;         // the system's device id, 0 when silent
  std::size_t period_ = 0;           // samples the device takes at a time
  int rate_ = kSampleRate;           // samples a second of the stream
  int bandLimitedRate_ = 0;          // rate_ for a band-limited stream, else 0
  std::size_t bytesPerSample_ = 1;
  std::vector<std::int16_t> pcm_;    // a band-limited frame in the device's format
  std::vector<std::uint8_t> picture_;  // and as the oscilloscope shows it
  bool held_ = false;                // paused until a frame and a whole period are queued
  std::uint64_t queued_ = 0;         // stream position after the last queued sample
  SampleHistory history_;            // what was queued, by stream position
  // The silent clock: samples pending, drained at kSampleRate from `silentSince_`.
  // (A silent device is always a classic one.)
  std::uint64_t silentPending_ = 0;
  std::chrono::steady_clock::time_point silentSince_{};
};

}  // namespace trillix
