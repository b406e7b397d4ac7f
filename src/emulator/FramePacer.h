#pragma once
#include <chrono>
#include <functional>

namespace trillix {

// Paces real-time playback to one emulated frame per 20 ms: sleeps while more than a
// millisecond of the period is left (to keep the processor load low), then spins on the
// clock for the rest (for sub-millisecond accuracy). A caller that fell behind, for
// example after being suspended, gets the next frame at once.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kFramePeriod = std::chrono::milliseconds(20);
  static constexpr Clock::duration kSleepMargin = std::chrono::milliseconds(1);

  struct TimeSource {
    std::function<Clock::time_point()> now;
    std::function<void(Clock::duration)> sleep;
  };

  FramePacer();  // the steady clock and the thread's sleep
  explicit FramePacer(TimeSource time);

  // Returns once a frame period has passed since the previous return.
  void WaitForNextFrame();

 private:
  TimeSource time_;
  Clock::time_point last_{};
};

}  // namespace trillix
