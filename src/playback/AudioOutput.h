#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace trillix {

// Where a player thread sends its sound. A classic stream takes the classic sampler's
// unsigned 8-bit mono PCM at 44100 Hz (silence 128) through Queue; a band-limited stream
// takes the band-limited output at its own rate (floats, 1.0 full scale) through
// QueueBandLimited. Positions count samples in the output stream since the output was
// created. The SDL sound device implements it; tests may record instead.
class AudioOutput {
 public:
  static constexpr int kSampleRate = 44100;

  virtual ~AudioOutput() = default;

  // Hands samples over for playing and returns the stream position of the first one.
  virtual std::uint64_t Queue(std::span<const std::uint8_t> samples) = 0;
  virtual std::uint64_t QueueBandLimited(std::span<const float> samples) = 0;
  // The band-limited stream's samples a second; 0 for a classic stream.
  virtual int BandLimitedRate() const = 0;
  // Stream position of the next sample to be heard: everything before it has been played.
  virtual std::uint64_t PlayedPosition() = 0;
  // Drops everything not yet played; returns the stream position where playback ended.
  virtual std::uint64_t Clear() = 0;
  // Sleeps until at most `maxPending` samples are waiting or `cancel` becomes true,
  // running `whileWaiting` every few milliseconds meanwhile (and once before returning).
  virtual void WaitForRoom(std::size_t maxPending, const std::atomic<bool>* cancel,
                           const std::function<void()>& whileWaiting) = 0;
  // How many samples real-time producers keep queued at most.
  virtual std::size_t Lead() const = 0;
};

}  // namespace trillix
