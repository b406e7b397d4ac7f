// The 48K timing model: the ULA's delay pattern at the frame positions where it starts,
// repeats and ends; memory, internal and port cycles held back by it; and the 3.5 MHz
// sample clock.
#include <gtest/gtest.h>

#include <vector>

#include "EmuTestUtil.h"
#include "FlatBus.h"
#include "machine/AccessTiming.h"
#include "machine/BeeperSampler.h"
#include "machine/Machine48K.h"

namespace trillix {
namespace {

using Timing48 = Spectrum48KTiming;

constexpr std::int32_t CountdownAt(std::int32_t framePosition) { return kTStatesPerFrame - framePosition; }

TEST(Contention48K, DelayPatternOverTheFrame) {
  struct Case {
    std::int32_t position;
    int delay;
  };
  const std::vector<Case> cases = {
      {0, 0},         {14334, 0},     // before the first screen line
      {14335, 6},     {14336, 5},     {14337, 4}, {14338, 3}, {14339, 2}, {14340, 1},
      {14341, 0},     {14342, 0},     {14343, 6},  // the pattern repeats every 8
      {14335 + 120, 6}, {14335 + 126, 0}, {14335 + 127, 0},
      {14335 + 128, 0}, {14335 + 223, 0},          // the border and retrace of a line
      {14335 + 224, 6}, {14335 + 225, 5},          // the next line
      {14335 + 191 * 224, 6}, {14335 + 191 * 224 + 125, 1},  // the last line
      {14335 + 192 * 224, 0}, {69887, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Timing48::UlaDelay(CountdownAt(c.position)), c.delay) << "at " << c.position;
  // Past the frame's end (countdown 0 or below) the position counts from the new frame.
  EXPECT_EQ(Timing48::FramePosition(0), 0);
  EXPECT_EQ(Timing48::FramePosition(-14335), 14335);
  EXPECT_EQ(Timing48::UlaDelay(-14335), 6);
}

TEST(Contention48K, OnlyMemoryFrom4000To7FFFIsContended) {
  const std::int32_t worst = CountdownAt(14335);
  for (auto [address, delay] : std::vector<std::pair<std::uint16_t, int>>{
           {0x0000, 0}, {0x3FFF, 0}, {0x4000, 6}, {0x5B00, 6}, {0x7FFF, 6}, {0x8000, 0}, {0xFFFF, 0}})
    EXPECT_EQ(Timing48::MemoryDelay(worst, address), delay) << std::hex << address;
}

// Runs one instruction of `program` at `origin`, starting at frame position `start`, and
// returns the T-states it took.
int TimedStep(std::uint16_t origin, const std::vector<std::uint8_t>& program, std::int32_t start,
              std::uint16_t bc = 0) {
  testing::BasicFlatMachine<Timing48> m(origin, program);
  m.cpu.regs.SetBC(bc);
  m.cpu.regs.countdown = CountdownAt(start);
  return m.Step();
}

TEST(Contention48K, CyclesAreDelayedWhereTheyHappenInTheInstruction) {
  struct Case {
    const char* name;
    std::uint16_t origin;
    std::vector<std::uint8_t> program;
    std::int32_t start;
    int tstates;
  };
  const std::vector<Case> cases = {
      {"NOP in fast memory", 0x8000, {0x00}, 14335, 4},
      {"NOP fetched at 14335", 0x6000, {0x00}, 14335, 10},
      {"NOP fetched at 14336", 0x6000, {0x00}, 14336, 9},
      {"NOP fetched at 14341", 0x6000, {0x00}, 14341, 4},
      {"NOP fetched in the border", 0x6000, {0x00}, 14335 + 130, 4},
      {"NOP fetched before the screen", 0x6000, {0x00}, 100, 4},
      // LD A,(4000h): the read starts 10 T-states in.
      {"read of screen memory at 14335", 0x8000, {0x3A, 0x00, 0x40}, 14325, 19},
      {"read of screen memory at 14338", 0x8000, {0x3A, 0x00, 0x40}, 14328, 16},
      // JR $ at 6000h from 14331: the fetch just misses the screen, the displacement read
      // at 14335 waits 6, and the 5 adding T-states (6001h on the bus) from 14344 wait
      // 5, 0, 6, 0, 6 as each lands in the pattern.
      {"JR with contended displacement and adds", 0x6000, {0x18, 0xFE}, 14331, 12 + 6 + 5 + 6 + 6},
      // INC BC puts IR (I = 0) on the bus for 2 T-states: not contended.
      {"INC BC in fast memory", 0x8000, {0x03}, 14331, 6},
  };
  for (const Case& c : cases) EXPECT_EQ(TimedStep(c.origin, c.program, c.start), c.tstates) << c.name;
}

TEST(Contention48K, PortCyclesByPortKind) {
  // OUT (C),A fetched from fast memory at 14327: its I/O cycle starts at 14335.
  const std::vector<std::uint8_t> outCA = {0xED, 0x79};
  struct Case {
    const char* name;
    std::uint16_t port;
    int tstates;
  };
  const std::vector<Case> cases = {
      {"ULA port, high byte fast: 1, then wait at 14336 (5), 3", 0x00FE, 12 + 5},
      {"ULA port, high byte contended: wait (6), 1, wait at 14342 (0), 3", 0x40FE, 12 + 6},
      {"odd port, high byte contended: 4 single waits 6 0 6 0", 0x40FF, 12 + 12},
      {"odd port, high byte fast: never waits", 0x00FF, 12},
  };
  for (const Case& c : cases) EXPECT_EQ(TimedStep(0x8000, outCA, 14327, c.port), c.tstates) << c.name;
}

TEST(Contention48K, IdealMachineIgnoresContention) {
  TSpecEmu emu;
  testing::LoadProgram(emu, {0x00}, 0x6000);
  emu.Regs().countdown = CountdownAt(14335);
  emu.Run(false);
  EXPECT_EQ(emu.Regs().countdown, CountdownAt(14339));
  emu.SetTiming(MachineTiming::Spectrum48K);
  testing::LoadProgram(emu, {0x00}, 0x6000);
  emu.Regs().countdown = CountdownAt(14335);
  emu.Run(false);
  EXPECT_EQ(emu.Regs().countdown, CountdownAt(14345));
}

// At 3.5 MHz a frame of 69888 T-states is 880.59 samples: frames of 880 and 881 samples
// whose total follows the clock exactly, with no gap at the frame ends.
TEST(SpectrumClock, FramesFollowThe35MHzClock) {
  TSpecEmu emu;
  emu.SetTiming(MachineTiming::Spectrum48K);
  testing::LoadProgram(emu, {0x3E, 0x10, 0xD3, 0xFE, 0xFB, 0x18, 0xFE});  // speaker on, EI, JR $
  std::size_t total = 0;
  std::vector<std::uint8_t> levels;
  constexpr int kFrames = 100;
  for (int f = 0; f < kFrames; ++f) {
    emu.Run(true);
    const auto frame = emu.LastFrame();
    ASSERT_TRUE(frame.size() == 880 || frame.size() == 881) << frame.size();
    total += frame.size();
    if (f > 0) levels.insert(levels.end(), frame.begin(), frame.end());
  }
  // 100 × 69888 × 44100 / 3500000 = 88058.88, plus what the last frame overran.
  EXPECT_NEAR(static_cast<double>(total), 88058.88, 1.0);
  // Held high the whole time (interrupts included) every sample is full.
  EXPECT_EQ(levels, std::vector<std::uint8_t>(levels.size(), 207));
}

TEST(SpectrumClock, WindowsOf79Point37TStatesRunOnAcrossBlocks) {
  BeeperSampler sampler;
  sampler.SetClock(BeeperSampler::Clock::Spectrum);
  // High for the first 3500000/44100/2 T-states (39.68): about half of the first window.
  sampler.SetLevel(0, true);
  sampler.SetLevel(40, false);
  sampler.SetLevel(100, true);
  const auto first = sampler.FinishBlock(120);  // 120 T-states: one whole window
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0], 40);  // 40 × 63 / 5000 × 79 = 39.8
  // The second window began at 79.37 and is finished by the next block: high from 79.37
  // to 120 in the first block (here 20.63 of the level's 40.63) and 0 to 30 in this one.
  sampler.SetLevel(30, false);
  const auto second = sampler.FinishBlock(200);
  ASSERT_GE(second.size(), 1u);
  EXPECT_EQ(second[0], 50);  // (120 - 100 + 30) T-states high of 79.37 → 49.8
}

}  // namespace
}  // namespace trillix
