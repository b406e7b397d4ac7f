// The band-limited output: clean steps at any rate, the output stage's levels, AC coupling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "../support/ToneSpectrum.h"
#include "EmuTestUtil.h"
#include "machine/BandLimitedSynth.h"
#include "machine/Machine48K.h"
#include "machine/SpeakerStage.h"

namespace trillix {
namespace {

using testing::LoadProgram;

// A square wave of `halfPeriod` T-states on a 3.5 MHz clock, `seconds` long.
std::vector<float> Square(int rate, int halfPeriod, double seconds) {
  BandLimitedSynth synth;
  synth.Configure(rate, 3500000);
  std::vector<float> out;
  const std::int32_t block = 69888;
  bool high = false;
  std::int64_t next = 0, blockStart = 0;
  while (out.size() < seconds * rate) {
    for (; next < blockStart + block; next += halfPeriod) {
      high = !high;
      synth.SetLevel(static_cast<std::int32_t>(next - blockStart), kSpeakerVolts[high ? 2 : 0]);
    }
    const auto samples = synth.FinishBlock(block);
    out.insert(out.end(), samples.begin(), samples.end());
    blockStart += block;
  }
  return out;
}

// The naive sampler's aliasing of a 1093.75 Hz square lies 27 dB under the tone; the
// band-limited steps keep everything off the harmonics 70 dB under it at every rate, and
// for tones whose edges fall anywhere between sample points.
TEST(BandLimitedSynth, ASquareWaveHasNothingOffItsHarmonics) {
  for (const int rate : {44100, 48000, 96000}) {
    for (const int halfPeriod : {1600, 397, 5011}) {
      const auto samples = Square(rate, halfPeriod, 4.0);
      const double tone = 3500000.0 / (2 * halfPeriod);
      EXPECT_LE(audio_test::OffHarmonicDecibels(samples, rate, tone), -70.0) << rate << " Hz, " << tone << " Hz tone";
    }
  }
}

// Samples come at the rate for the clock: the ideal machine's 20 ms frame is exactly 882
// samples at 44100 Hz, and a 3.5 MHz clock's frames add up to the rate a second.
TEST(BandLimitedSynth, BlocksYieldTheSamplesTheirTimeHolds) {
  BandLimitedSynth ideal;
  ideal.Configure(44100, 3494400);
  for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(ideal.FinishBlock(69888).size(), 882u);
  struct Case {
    int rate;
    std::size_t perSecond;
  };
  for (const Case c : {Case{44100, 44100}, Case{48000, 48000}, Case{96000, 96000}}) {
    BandLimitedSynth synth;
    synth.Configure(c.rate, 3500000);
    std::size_t total = 0;
    for (int i = 0; i < 50; ++i) total += synth.FinishBlock(70000).size();  // 50 × 20 ms
    EXPECT_EQ(total, c.perSecond) << c.rate;
  }
}

// What the speaker does after a write to port 254, through the machine: silence sits at
// zero, a step jumps by its voltage on the output stage (EAR and MIC at their own levels)
// and then decays back to zero, as an AC-coupled output does.
TEST(BandLimitedSynth, PortWritesStepByTheOutputStageVoltageAndDecayToZero) {
  struct Case {
    std::uint8_t port;
    float volts;  // the step from 0.34 V (both bits low)
  };
  for (const Case c : {Case{0x00, 0.0f}, Case{0x08, 0.32f}, Case{0x10, 3.22f}, Case{0x18, 3.36f}}) {
    TSpecEmu emu;
    std::vector<float> out;
    emu.SetBandLimitedOutput(48000, [&out](std::span<const float> s) { out.insert(out.end(), s.begin(), s.end()); });
    // LD A,port; OUT (254),A; loop: JR loop
    LoadProgram(emu, {0x3E, c.port, 0xD3, 0xFE, 0x18, 0xFE});
    for (int frame = 0; frame < 100; ++frame) emu.Run(true);
    ASSERT_EQ(out.size(), 96000u);
    const float peak = *std::max_element(out.begin(), out.begin() + 200);
    EXPECT_NEAR(peak * BandLimitedSynth::kFullScaleVolts, c.volts, 0.02 + 0.09 * c.volts) << int{c.port};
    // Past the filter's ringing, 1 ms after the step, the output has decayed as a 10 Hz
    // high-pass decays.
    const double decay = std::exp(-2 * std::numbers::pi * BandLimitedSynth::kHighPassHz * (72 - 24) / 48000.0);
    EXPECT_NEAR(out[72], c.volts / BandLimitedSynth::kFullScaleVolts * decay, 0.002) << int{c.port};
    EXPECT_LT(std::abs(out.back()), 0.01 * c.volts + 1e-6) << int{c.port};                 // 2 s later
  }
}

// The volume scales the band-limited output as it does the classic one.
TEST(BandLimitedSynth, VolumeScalesTheOutput) {
  std::vector<float> levels;
  for (const int volume : {100, 50, 0}) {
    TSpecEmu emu;
    float last = 0;
    emu.SetBandLimitedOutput(44100, [&last](std::span<const float> s) { last = s[100]; });
    emu.SetVolume(volume);
    LoadProgram(emu, {0x3E, 0x10, 0xD3, 0xFE, 0x18, 0xFE});
    emu.Run(true);
    levels.push_back(last);
  }
  EXPECT_GT(levels[0], 0.5f);
  EXPECT_FLOAT_EQ(levels[1], levels[0] / 2);
  EXPECT_EQ(levels[2], 0.0f);
}

}  // namespace
}  // namespace trillix
