// Cases the instruction suite does not reach: interrupts, HALT, R across prefixes and
// interrupts, and a few timings that players depend on.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "FlatBus.h"

namespace trillix {
namespace {

using testing::FlatMachine;

struct StepCase {
  const char* name;
  std::vector<std::uint8_t> program;  // at 8000h
  int steps;
  int tstates;  // of all the steps together
  std::function<void(Z80Registers&)> setup;
  std::function<void(const FlatMachine&)> check;
};

TEST(Z80Core, InstructionEdgeCases) {
  const std::vector<StepCase> cases = {
      {"LD IXL,D costs 8 like every index-half load", {0xDD, 0x6A}, 1, 8,
       [](Z80Registers& r) { r.d = 0x5A; },
       [](const FlatMachine& m) { EXPECT_EQ(m.cpu.regs.ixl, 0x5A); }},
      {"LD IYL,D", {0xFD, 0x6A}, 1, 8, [](Z80Registers& r) { r.d = 0x5B; },
       [](const FlatMachine& m) { EXPECT_EQ(m.cpu.regs.iyl, 0x5B); }},
      {"a run of prefixes: the last one counts", {0xDD, 0xFD, 0x21, 0x34, 0x12}, 1, 18, nullptr,
       [](const FlatMachine& m) {
         EXPECT_EQ(m.cpu.regs.IY(), 0x1234);
         EXPECT_EQ(m.cpu.regs.IX(), 0);
         EXPECT_EQ(m.cpu.regs.R(), 3);
       }},
      {"LD A,R twice reads values two apart", {0xED, 0x5F, 0x47, 0xED, 0x5F}, 3, 22,
       [](Z80Registers& r) { r.SetR(0xFE); },
       [](const FlatMachine& m) {
         EXPECT_EQ(m.cpu.regs.b, 0x80);  // bit 7 kept, low bits wrap
         EXPECT_EQ(m.cpu.regs.a, 0x83);
       }},
      {"XOR A", {0xAF}, 1, 4, [](Z80Registers& r) { r.a = 0x5C; r.f = 0xFF; },
       [](const FlatMachine& m) { EXPECT_EQ(m.cpu.regs.AF(), 0x0044); }},
      {"ADD A,n into bit 7 sets S and overflow", {0xC6, 0x01}, 1, 7,
       [](Z80Registers& r) { r.a = 0x7F; },
       [](const FlatMachine& m) { EXPECT_EQ(m.cpu.regs.AF(), 0x8094); }},
      {"LDIR with BC = 1", {0xED, 0xB0}, 1, 16,
       [](Z80Registers& r) { r.SetHL(0x9000); r.SetDE(0xA000); r.SetBC(1); r.f = 0xFF; },
       [](const FlatMachine& m) {
         EXPECT_EQ(m.memory[0xA000], 0x77);
         EXPECT_EQ(m.cpu.regs.pc, 0x8002);
         EXPECT_FALSE(m.cpu.regs.f & 0x04);
       }},
      {"LDIR repeats at 21 per byte", {0xED, 0xB0}, 3, 21 + 21 + 16,
       [](Z80Registers& r) { r.SetHL(0x9000); r.SetDE(0xA000); r.SetBC(3); },
       [](const FlatMachine& m) {
         EXPECT_EQ(m.cpu.regs.BC(), 0);
         EXPECT_EQ(m.cpu.regs.R(), 6);
       }},
      {"HALT repeats in place", {0x76, 0x00}, 3, 12, nullptr,
       [](const FlatMachine& m) {
         EXPECT_TRUE(m.cpu.regs.halted);
         EXPECT_EQ(m.cpu.regs.pc, 0x8000);
         EXPECT_EQ(m.cpu.regs.R(), 3);
       }},
      {"RETN copies IFF2 to IFF1", {0xED, 0x45}, 1, 14,
       [](Z80Registers& r) { r.iff2 = true; r.sp = 0x9000; },
       [](const FlatMachine& m) {
         EXPECT_TRUE(m.cpu.regs.iff1);
         EXPECT_EQ(m.cpu.regs.pc, 0x0077);
       }},
  };
  for (const auto& c : cases) {
    FlatMachine m(0x8000, c.program);
    m.memory[0x9000] = 0x77;
    if (c.setup) c.setup(m.cpu.regs);
    int tstates = 0;
    for (int i = 0; i < c.steps; ++i) tstates += m.Step();
    EXPECT_EQ(tstates, c.tstates) << c.name;
    SCOPED_TRACE(c.name);
    c.check(m);
  }
}

TEST(Z80Core, MaskableInterrupt) {
  struct Case {
    const char* name;
    std::uint8_t im;
    bool enabled;
    bool halted;
    int tstates;
    std::uint16_t pc;
    std::uint16_t pushed;  // 0: nothing pushed
  };
  const std::vector<Case> cases = {
      {"IM 0 acts as RST 38h", 0, true, false, 13, 0x0038, 0x8000},
      {"IM 1", 1, true, false, 13, 0x0038, 0x8000},
      {"IM 2 through I:FFh", 2, true, false, 19, 0x825A, 0x8000},
      {"a HALT is left for the next instruction", 1, true, true, 13, 0x0038, 0x8001},
      {"disabled: nothing happens", 2, false, false, 0, 0x8000, 0},
  };
  for (const auto& c : cases) {
    FlatMachine m(0x8000, {c.halted ? std::uint8_t{0x76} : std::uint8_t{0x00}});
    m.memory[0xFEFF] = 0x5A;
    m.memory[0xFF00] = 0x82;
    Z80Registers& r = m.cpu.regs;
    r.i = 0xFE;
    r.im = c.im;
    r.iff1 = r.iff2 = c.enabled;
    r.sp = 0x9000;
    if (c.halted) m.Step();
    const std::uint8_t rBefore = r.R();
    EXPECT_EQ(m.cpu.Interrupt(), c.tstates) << c.name;
    EXPECT_EQ(r.pc, c.pc) << c.name;
    EXPECT_FALSE(r.iff1 || r.iff2 || r.halted) << c.name;
    if (c.pushed) {
      EXPECT_EQ(r.sp, 0x8FFE) << c.name;
      EXPECT_EQ(m.memory[0x8FFE] | m.memory[0x8FFF] << 8, c.pushed) << c.name;
      EXPECT_EQ(r.R(), rBefore + 1) << c.name;  // the acknowledge is a refresh cycle
    } else {
      EXPECT_EQ(r.sp, 0x9000) << c.name;
    }
  }
}

}  // namespace
}  // namespace trillix
