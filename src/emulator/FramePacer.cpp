#include "emulator/FramePacer.h"

#include <thread>

namespace trillix {

FramePacer::FramePacer()
    : FramePacer(TimeSource{[] { return Clock::now(); },
                            [](Clock::duration d) { std::this_thread::sleep_for(d); }}) {}

FramePacer::FramePacer(TimeSource time) : time_(std::move(time)) {}

void FramePacer::WaitForNextFrame() {
  const Clock::duration elapsed = time_.now() - last_;
  if (elapsed < kFramePeriod - kSleepMargin) time_.sleep(kFramePeriod - kSleepMargin - elapsed);
  Clock::time_point now = time_.now();
  while (now - last_ < kFramePeriod) now = time_.now();
  last_ = now;
}

}  // namespace trillix
