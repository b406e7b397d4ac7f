#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EmuTestUtil.h"
#include "FlatBus.h"
#include "machine/Machine48K.h"

namespace trillix {
namespace {

using testing::LoadProgram;

TEST(SpecEmuFrame, RunToFrameEndCarriesTheOverrunIntoTheNextFrame) {
  TSpecEmu emu;
  LoadProgram(emu, {0xF3,         // DI             4
                    0x18, 0xFE}); // loop: JR loop 12
  emu.Run(true);
  // 4 + 5824 × 12 = 69892: the frame overran by 4 and no interrupt was taken.
  EXPECT_EQ(emu.Regs().countdown, kTStatesPerFrame - 4);
  EXPECT_EQ(emu.Regs().pc, 0x8001);
  emu.Run(true);
  // 69884 = 5823 × 12 + 8: the second frame overruns by 4 again.
  EXPECT_EQ(emu.Regs().countdown, kTStatesPerFrame - 4);
}

TEST(SpecEmuFrame, SingleStepsAndFrameEndOnlyWhenExhausted) {
  TSpecEmu emu;
  LoadProgram(emu, {0x00, 0x00});  // NOP, NOP
  emu.Run(false);
  EXPECT_EQ(emu.Regs().pc, 0x8001);
  EXPECT_EQ(emu.Regs().countdown, kTStatesPerFrame - 4);
  emu.Regs().countdown = 0;
  emu.Run(false);  // only the end of the frame: no instruction runs
  EXPECT_EQ(emu.Regs().pc, 0x8001);
  EXPECT_EQ(emu.Regs().countdown, kTStatesPerFrame);
}

TEST(SpecEmuFrame, HaltWaitsForTheInterruptWhichReturnsAfterIt) {
  TSpecEmu emu;
  LoadProgram(emu, {0xED, 0x56,   // IM 1    8
                    0xFB,         // EI      4
                    0x76,         // HALT    4, repeated
                    0x00});
  emu.Run(true);
  // 8 + 4 + 4n ends exactly on the frame end; the interrupt costs 13 of the next frame.
  EXPECT_EQ(emu.Regs().pc, 0x0038);
  EXPECT_EQ(emu.Regs().countdown, kTStatesPerFrame - 13);
  EXPECT_FALSE(emu.Regs().halted);
  EXPECT_FALSE(emu.Regs().iff1);
  EXPECT_EQ(emu.Regs().sp, 0x7FEE);
  EXPECT_EQ(emu.Peek(0x7FEE) | emu.Peek(0x7FEF) << 8, 0x8004);  // after the HALT
}

TEST(SpecEmuFrame, HaltWithInterruptsDisabledStaysHalted) {
  TSpecEmu emu;
  LoadProgram(emu, {0xF3,         // DI
                    0x76,         // HALT
                    0x3C});       // INC A  (never reached)
  for (int frame = 0; frame < 3; ++frame) emu.Run(true);
  EXPECT_EQ(emu.Regs().pc, 0x8001);
  EXPECT_TRUE(emu.Regs().halted);
  EXPECT_EQ(emu.Regs().a, 0);
  EXPECT_EQ(emu.Regs().countdown, kTStatesPerFrame);  // 4 + 4n ends each frame exactly
}

// The interrupt line is held for the first T-states of each frame (32 on the 48K, the
// Pentagon and the ideal machine, 36 on the 128K): interrupts enabled by EI while it is
// held are answered after the instruction that follows EI, if that ends in time.
TEST(SpecEmuFrame, InterruptHeldAtTheFrameStartIsAnsweredAfterALateEi) {
  struct Case {
    MachineTiming timing;
    int nopsBeforeEi;  // the instruction after EI ends at 4 × this + 8
    bool answered;
  };
  const std::vector<Case> cases = {
      {MachineTiming::Spectrum48K, 5, true},   {MachineTiming::Spectrum48K, 6, false},
      {MachineTiming::Spectrum128K, 6, true},  {MachineTiming::Spectrum128K, 7, false},
      {MachineTiming::Pentagon, 5, true},      {MachineTiming::Pentagon, 6, false},
      {MachineTiming::Ideal, 5, true},         {MachineTiming::Ideal, 6, false},
  };
  for (const Case& c : cases) {
    TSpecEmu emu;
    emu.SetTiming(c.timing);
    std::vector<std::uint8_t> program(1 + static_cast<std::size_t>(c.nopsBeforeEi), 0x00);  // NOP ...
    program.push_back(0xFB);                   // EI
    program.insert(program.end(), 8, 0x00);    // NOP ...
    LoadProgram(emu, program);
    emu.Poke(0x0038, 0x76);  // HALT
    emu.Regs().im = 1;
    emu.Regs().countdown = 4;  // the first NOP ends the frame, with interrupts disabled
    for (std::size_t step = 0; step < program.size() + 1; ++step) emu.Run(false);
    SCOPED_TRACE(std::string(MachineTimingName(c.timing)) + ", EI after " + std::to_string(c.nopsBeforeEi) + " NOPs");
    EXPECT_EQ(!emu.Regs().iff1, c.answered);
    EXPECT_EQ(emu.Regs().pc == 0x0038, c.answered);
  }
}

TEST(SpecEmuFrame, InterruptMode2JumpsThroughTheVectorAtIx256Plus255) {
  TSpecEmu emu;
  emu.Poke(0xFEFF, 0x5A);
  emu.Poke(0xFF00, 0x82);
  LoadProgram(emu, {0x3E, 0xFE,   // LD A,0FEh   7
                    0xED, 0x47,   // LD I,A      9
                    0xED, 0x5E,   // IM 2        8
                    0xFB,         // EI          4
                    0x18, 0xFE}); // JR $       12
  emu.Run(true);
  // 28 + 5822 × 12 = 69892: overrun 4, then 19 for the IM 2 acknowledge.
  EXPECT_EQ(emu.Regs().pc, 0x825A);
  EXPECT_EQ(emu.Regs().countdown, kTStatesPerFrame - 19 - 4);
  EXPECT_EQ(emu.Peek(0x7FEE) | emu.Peek(0x7FEF) << 8, 0x8007);
}

TEST(SpecEmuClone, ACopyRunsOnExactlyAsTheOriginalOnItsOwnMemoryAndFeedsNoSink) {
  TSpecEmu emu;
  emu.SetTiming(MachineTiming::Spectrum48K);
  LoadProgram(emu, {0xF3,              // DI
                    0x21, 0x00, 0x90,  // LD HL,0x9000
                    0x34,              // loop: INC (HL)
                    0x7E,              // LD A,(HL)
                    0xE6, 0x10,        // AND 0x10
                    0xD3, 0xFE,        // OUT (0xFE),A    the speaker follows bit 4 of the count
                    0x18, 0xF8});      // JR loop
  int framesHeard = 0;
  emu.SetFrameSink([&](FrameSamples) { ++framesHeard; });
  emu.Run(true);
  for (int i = 0; i < 1000; ++i) emu.Run(false);  // inside the second frame

  const auto copy = emu.Clone();
  copy->Run(true);  // had it stored into the original's memory, the original would drift
  const std::vector<std::uint8_t> copied(copy->LastFrame().begin(), copy->LastFrame().end());
  EXPECT_EQ(framesHeard, 1);
  emu.Run(true);
  EXPECT_EQ(framesHeard, 2);
  EXPECT_EQ(std::vector<std::uint8_t>(emu.LastFrame().begin(), emu.LastFrame().end()), copied);
  EXPECT_NE(std::count(copied.begin(), copied.end(), copied[0]), static_cast<long>(copied.size()));
  EXPECT_EQ(copy->Memory(), emu.Memory());
  EXPECT_EQ(copy->Regs().pc, emu.Regs().pc);
  EXPECT_EQ(copy->Regs().countdown, emu.Regs().countdown);
  EXPECT_EQ(copy->Timing(), MachineTiming::Spectrum48K);
}

TEST(SpecEmuMemory, ProcessorStoresBelow4000AreIgnored) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> program;  // each stores 0x55 (or a register) at 0x1000-0x1001
  };
  const std::vector<Case> cases = {
      {"LD (HL),n", {0x21, 0x00, 0x10, 0x36, 0x55}},
      {"LD (HL),r", {0x21, 0x00, 0x10, 0x06, 0x55, 0x70}},
      {"LD (nn),A", {0x3E, 0x55, 0x32, 0x00, 0x10}},
      {"LD (BC),A", {0x01, 0x00, 0x10, 0x3E, 0x55, 0x02}},
      {"LD (nn),HL", {0x21, 0x55, 0x55, 0x22, 0x00, 0x10}},
      {"LD (nn),SP", {0x31, 0x55, 0x55, 0xED, 0x73, 0x00, 0x10}},
      {"LD (IX+d),n", {0xDD, 0x21, 0xF0, 0x0F, 0xDD, 0x36, 0x10, 0x55}},
      {"INC (HL)", {0x21, 0x00, 0x10, 0x34}},
      {"RES 0,(HL)", {0x21, 0x00, 0x10, 0xCB, 0x86}},
      {"SET 1,(IX+d)", {0xDD, 0x21, 0x00, 0x10, 0xDD, 0xCB, 0x00, 0xCE}},
      {"PUSH", {0x31, 0x02, 0x10, 0x01, 0x55, 0x55, 0xC5}},
      {"CALL", {0x31, 0x02, 0x10, 0xCD, 0x00, 0x90}},
      {"LDIR", {0x21, 0x00, 0x90, 0x11, 0x00, 0x10, 0x01, 0x02, 0x00, 0xED, 0xB0}},
      {"RLD", {0x21, 0x00, 0x10, 0x3E, 0x55, 0xED, 0x6F}},
      {"INI", {0x21, 0x00, 0x10, 0x01, 0xFE, 0x01, 0xED, 0xA2}},
  };
  const auto inProgram = [](std::uint16_t pc, const Case& c) {
    return pc >= testing::kProgramStart && pc < testing::kProgramStart + c.program.size();
  };
  for (const auto& c : cases) {
    // On plain RAM the program does store there...
    testing::FlatMachine flat(testing::kProgramStart, c.program);
    flat.memory[0x1000] = 0xA1;
    flat.memory[0x1001] = 0xA2;
    flat.memory[0x9000] = flat.memory[0x9001] = 0x55;
    while (inProgram(flat.cpu.regs.pc, c)) flat.Step();
    EXPECT_TRUE(flat.memory[0x1000] != 0xA1 || flat.memory[0x1001] != 0xA2) << c.name;

    // ...and on the Spectrum the ROM area keeps its bytes.
    TSpecEmu emu;
    emu.Poke(0x1000, 0xA1);
    emu.Poke(0x1001, 0xA2);
    emu.Poke(0x9000, 0x55);
    emu.Poke(0x9001, 0x55);
    LoadProgram(emu, c.program);
    while (inProgram(emu.Regs().pc, c)) emu.Run(false);
    EXPECT_EQ(emu.Peek(0x1000), 0xA1) << c.name;
    EXPECT_EQ(emu.Peek(0x1001), 0xA2) << c.name;
  }
}

}  // namespace
}  // namespace trillix
