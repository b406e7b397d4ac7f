// A song's length and pitch on each machine, measured by playing one pass on each model.
#include <gtest/gtest.h>

#include <cmath>

#include "EngineSong.h"
#include "playback/MachineListening.h"

namespace trillix {
namespace {

constexpr double kCents = 2.0;

double CentsOfClock(double clock) { return 1200.0 * std::log2(clock / 3494400.0); }

// The Pentagon runs the players' loops uncontended at 3.5 MHz: the clock's offset, within
// 2 cents (a player whose rows follow the interrupt has longer rows there, and the speaker
// changes it makes once a row do not scale with pitch). Contention only ever slows a
// player, so the 48K is never above the Pentagon (same clock) and the 128K never above its
// clock's offset.
TEST(MachineListening, EveryEnginesPitchFollowsTheClockLessContention) {
  for (const char* engine : {"SFX", "TMB", "MSD", "P1D", "P1S", "SVG"}) {
    SCOPED_TRACE(engine);
    const auto figures = ListenOnEachMachine(*ThreePositionSong(engine));
    ASSERT_EQ(figures.size(), std::size(kMachineTimings));
    for (const MachineListening& machine : figures) {
      SCOPED_TRACE(MachineTimingName(machine.timing));
      EXPECT_GT(machine.seconds, 0.5);
      switch (machine.timing) {
        case MachineTiming::Ideal: EXPECT_EQ(machine.cents, 0.0); break;
        case MachineTiming::Pentagon: EXPECT_NEAR(machine.cents, CentsOfClock(3500000), kCents); break;
        case MachineTiming::Spectrum48K: EXPECT_LT(machine.cents, CentsOfClock(3500000) + kCents); break;
        case MachineTiming::Spectrum128K: EXPECT_LT(machine.cents, CentsOfClock(3546900) + kCents); break;
      }
    }
  }
}

TEST(MachineListening, SummaryNamesEachMachine) {
  const std::string summary = ListeningSummary(ListenOnEachMachine(*ThreePositionSong("TMB")));
  for (const MachineTimingFacts& facts : kMachineTimings)
    EXPECT_NE(summary.find("\n  " + std::string(facts.title) + ": "), std::string::npos) << summary;
  TSTSong silent;  // no layout: nothing to play, nothing to say
  EXPECT_EQ(ListeningSummary(ListenOnEachMachine(silent)), "");
}

TEST(MachineListening, StoppedBeforeTheEndGivesNoFigures) {
  std::stop_source stop;
  stop.request_stop();
  EXPECT_TRUE(ListenOnEachMachine(*ThreePositionSong("TMB"), stop.get_token()).empty());
}

}  // namespace
}  // namespace trillix
