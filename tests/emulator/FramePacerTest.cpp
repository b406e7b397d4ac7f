#include <gtest/gtest.h>

#include <vector>

#include "emulator/FramePacer.h"

namespace trillix {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using Clock = FramePacer::Clock;

// A fake clock: every reading advances it by 100 µs, sleeping advances it by the sleep.
struct FakeTime {
  Clock::time_point now{milliseconds(1000)};
  std::vector<Clock::duration> sleeps;
  FramePacer::TimeSource Source() {
    return {[this] { return now += microseconds(100); },
            [this](Clock::duration d) {
              sleeps.push_back(d);
              now += d;
            }};
  }
};

TEST(FramePacer, SleepsMostOfThePeriodAndSpinsTheRest) {
  struct Case {
    const char* name;
    Clock::duration work;  // time spent between frames
    std::vector<Clock::duration> sleeps;
  };
  const std::vector<Case> cases = {
      // 5 ms of work plus one clock reading: sleep the rest of 19 ms.
      {"short frame", milliseconds(5), {milliseconds(14) - microseconds(100)}},
      {"work past the sleep margin only spins", microseconds(19500), {}},
      {"late frame goes at once", milliseconds(30), {}},
  };
  for (const auto& c : cases) {
    FakeTime time;
    FramePacer pacer(time.Source());
    pacer.WaitForNextFrame();  // long after the epoch: at once
    EXPECT_TRUE(time.sleeps.empty()) << c.name;
    const Clock::time_point frameStart = time.now;
    time.now += c.work;
    pacer.WaitForNextFrame();
    EXPECT_EQ(time.sleeps, c.sleeps) << c.name;
    const auto period = time.now - frameStart;
    EXPECT_GE(period, milliseconds(20)) << c.name;
    if (c.work < milliseconds(20)) {
      EXPECT_LE(period, milliseconds(20) + microseconds(200)) << c.name;
    }
  }
}

}  // namespace
}  // namespace trillix
