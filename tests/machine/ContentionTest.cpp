// The timing models: the ULA's delay pattern of the 48K and the 128K at the frame
// positions where it starts, repeats and ends; memory, internal and port cycles held back
// by it; each model's frame length and sample clock.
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

// A contended model's figures as documented, and its policy's delay function.
struct ContendedModel {
  const char* name;
  int (*ulaDelay)(std::int32_t countdown);
  std::int32_t frameLength;
  std::int32_t firstContended;
  std::int32_t lineLength;
};
const ContendedModel kContendedModels[] = {
    {"48K", &Timing48::UlaDelay, 69888, 14335, 224},
    {"128K", &Spectrum128KTiming::UlaDelay, 70908, 14361, 228},
};

TEST(Contention, DelayPatternOverTheFrame) {
  struct Case {
    std::int32_t sinceFirst;  // T-states after the first contended one
    int delay;
  };
  for (const ContendedModel& model : kContendedModels) {
    const std::int32_t line = model.lineLength;
    const std::vector<Case> cases = {
        {-model.firstContended, 0}, {-1, 0},  // before the first screen line
        {0, 6}, {1, 5}, {2, 4}, {3, 3}, {4, 2}, {5, 1}, {6, 0}, {7, 0},
        {8, 6},                                      // the pattern repeats every 8
        {120, 6}, {126, 0}, {127, 0},
        {128, 0}, {line - 1, 0},                     // the border and retrace of a line
        {line, 6}, {line + 1, 5},                    // the next line
        {191 * line, 6}, {191 * line + 125, 1},      // the last line
        {192 * line, 0}, {model.frameLength - 1 - model.firstContended, 0},
    };
    for (const Case& c : cases) {
      const std::int32_t position = model.firstContended + c.sinceFirst;
      EXPECT_EQ(model.ulaDelay(model.frameLength - position), c.delay) << model.name << " at " << position;
    }
    // Past the frame's end (countdown 0 or below) the position counts from the new frame.
    EXPECT_EQ(model.ulaDelay(-model.firstContended), 6) << model.name;
    EXPECT_EQ(model.ulaDelay(0), 0) << model.name;
    // Beyond a frame either way nothing waits.
    EXPECT_EQ(model.ulaDelay(model.frameLength + 1), 0) << model.name;
    EXPECT_EQ(model.ulaDelay(-model.frameLength - 1), 0) << model.name;
  }
}

// A run of internal T-states waits at each T-state for the delay where it lands; the
// policy's shortcut for runs that meet no delay must agree with that at every position,
// including countdowns a whole frame past its end and beyond either end of the frame.
template <class Timing>
void ExpectInternalRunsWaitAtEachTState(const char* name) {
  constexpr std::uint16_t kContendedAddress = 0x4000;
  for (std::int32_t countdown = Timing::kFrameLength + 8; countdown > -Timing::kFrameLength - 80; --countdown) {
    for (int tstates = 1; tstates <= 7; ++tstates) {
      std::int32_t now = countdown;
      for (int t = 0; t < tstates; ++t) now -= Timing::UlaDelay(now) + 1;
      const int expected = countdown - now - tstates;
      if (Timing::InternalDelay(countdown, kContendedAddress, tstates) != expected) {
        ADD_FAILURE() << name << ": " << tstates << " T-states from countdown " << countdown << " wait "
                      << Timing::InternalDelay(countdown, kContendedAddress, tstates) << ", not " << expected;
        return;
      }
    }
  }
}

TEST(Contention, InternalRunsWaitAtEachTState) {
  ExpectInternalRunsWaitAtEachTState<Spectrum48KTiming>("48K");
  ExpectInternalRunsWaitAtEachTState<Spectrum128KTiming>("128K");
}

TEST(Contention, OnlyMemoryFrom4000To7FFFIsContended) {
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

// A NOP fetched from 6000h at a frame position: held back where the model contends.
TEST(Contention, EachModelHoldsBackTheFetchesItContends) {
  struct Case {
    MachineTiming timing;
    std::int32_t position;
    int tstates;
  };
  const std::vector<Case> cases = {
      {MachineTiming::Spectrum48K, 14335, 10},  {MachineTiming::Spectrum48K, 14361, 8},
      {MachineTiming::Spectrum128K, 14335, 4},  {MachineTiming::Spectrum128K, 14361, 10},
      {MachineTiming::Spectrum128K, 14361 + 228, 10}, {MachineTiming::Spectrum128K, 14361 + 224, 4},
      {MachineTiming::Pentagon, 14335, 4},      {MachineTiming::Pentagon, 14361, 4},
      {MachineTiming::Ideal, 14335, 4},
  };
  for (const Case& c : cases) {
    TSpecEmu emu;
    emu.SetTiming(c.timing);
    testing::LoadProgram(emu, {0x00}, 0x6000);
    emu.Regs().countdown = emu.FrameLength() - c.position;
    emu.Run(false);
    EXPECT_EQ(emu.FrameLength() - c.position - emu.Regs().countdown, c.tstates)
        << MachineTimingName(c.timing) << " at " << c.position;
  }
}

// A real machine's frame is frameLength × 44100 / clock samples (880.59 on the 48K): frames
// of the whole samples below and above it whose total follows the clock exactly, with no
// gap at the frame ends.
TEST(SpectrumClock, FramesFollowEachModelsClock) {
  struct Case {
    MachineTiming timing;
    std::int32_t frameLength;
    double clock;
  };
  const std::vector<Case> cases = {
      {MachineTiming::Spectrum48K, 69888, 3500000},
      {MachineTiming::Spectrum128K, 70908, 3546900},
      {MachineTiming::Pentagon, 71680, 3500000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(MachineTimingName(c.timing));
    TSpecEmu emu;
    emu.SetTiming(c.timing);
    EXPECT_EQ(emu.FrameLength(), c.frameLength);
    testing::LoadProgram(emu, {0x3E, 0x10, 0xD3, 0xFE, 0xFB, 0x18, 0xFE});  // speaker on, EI, JR $
    const double perFrame = c.frameLength * 44100.0 / c.clock;
    std::size_t total = 0;
    std::vector<std::uint8_t> levels;
    constexpr int kFrames = 100;
    for (int f = 0; f < kFrames; ++f) {
      emu.Run(true);
      const auto frame = emu.LastFrame();
      ASSERT_NEAR(static_cast<double>(frame.size()), perFrame, 1.0);
      total += frame.size();
      if (f > 0) levels.insert(levels.end(), frame.begin(), frame.end());
    }
    // Plus what the last frame overran.
    EXPECT_NEAR(static_cast<double>(total), kFrames * perFrame, 1.0);
    // Held high the whole time (interrupts included) every sample is full.
    EXPECT_EQ(levels, std::vector<std::uint8_t>(levels.size(), 207));
  }
}

TEST(SpectrumClock, WindowsOf79Point37TStatesRunOnAcrossBlocks) {
  BeeperSampler sampler;
  sampler.SetClock(3500000);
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
