#pragma once
// A sound output that plays everything the moment it is queued and keeps it: for tests
// and benchmarks of real-time producers without a sound card. Thread-safe, because the
// producer is a player thread.

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "playback/AudioOutput.h"

namespace trillix {

class TRecordingAudio : public AudioOutput {
 public:
  using TClock = std::chrono::steady_clock;

  // `pause`: how long each wait for room sleeps, so a player thread that writes here
  // does not run flat out.
  // `bandLimitedRate`: 0 for a classic stream, else the band-limited stream's rate.
  explicit TRecordingAudio(std::chrono::milliseconds pause = {}, int bandLimitedRate = 0)
      : pause_(pause), bandLimitedRate_(bandLimitedRate) {}

  std::uint64_t Queue(std::span<const std::uint8_t> samples) override {
    const std::lock_guard lock(mutex_);
    if (!firstQueued_) firstQueued_ = TClock::now();
    const std::uint64_t start = samples_.size();
    samples_.insert(samples_.end(), samples.begin(), samples.end());
    return start;
  }
  std::uint64_t QueueBandLimited(std::span<const float> samples) override {
    const std::lock_guard lock(mutex_);
    if (!firstQueued_) firstQueued_ = TClock::now();
    const std::uint64_t start = bandLimited_.size();
    bandLimited_.insert(bandLimited_.end(), samples.begin(), samples.end());
    return start;
  }
  int BandLimitedRate() const override { return bandLimitedRate_; }
  std::uint64_t PlayedPosition() override {
    const std::lock_guard lock(mutex_);
    return bandLimitedRate_ != 0 ? bandLimited_.size() : samples_.size();
  }
  std::uint64_t Clear() override { return PlayedPosition(); }
  void WaitForRoom(std::size_t, const std::atomic<bool>*, const std::function<void()>& whileWaiting) override {
    if (pause_.count() > 0) std::this_thread::sleep_for(pause_);
    if (whileWaiting) whileWaiting();
  }
  std::size_t Lead() const override { return 4 * 882; }

  std::vector<std::uint8_t> Samples() {
    const std::lock_guard lock(mutex_);
    return samples_;
  }
  std::vector<float> BandLimitedSamples() {
    const std::lock_guard lock(mutex_);
    return bandLimited_;
  }
  // When the first samples arrived, if they have.
  std::optional<TClock::time_point> FirstQueued() {
    const std::lock_guard lock(mutex_);
    return firstQueued_;
  }
  void Reset() {
    const std::lock_guard lock(mutex_);
    samples_.clear();
    bandLimited_.clear();
    firstQueued_.reset();
  }

 private:
  const std::chrono::milliseconds pause_;
  const int bandLimitedRate_;
  std::mutex mutex_;
  std::vector<std::uint8_t> samples_;
  std::vector<float> bandLimited_;
  std::optional<TClock::time_point> firstQueued_;
};

}  // namespace trillix
