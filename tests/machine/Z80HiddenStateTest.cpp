// The processor state that shows only in flag bits 3 and 5: MEMPTR (revealed by
// BIT n,(HL)), Q (revealed by SCF and CCF), and the flags of block instructions on the
// iterations that repeat.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "FlatBus.h"

namespace trillix {
namespace {

using testing::FlatMachine;

struct MemptrCase {
  const char* name;
  std::vector<std::uint8_t> program;  // one instruction at 8000h
  std::function<void(Z80Registers&)> setup;
  std::uint16_t memptr;
};

TEST(Z80Memptr, EachInstructionLeavesItsAddress) {
  const auto a = [](std::uint8_t v) { return [v](Z80Registers& r) { r.a = v; }; };
  const auto bc = [](std::uint16_t v) { return [v](Z80Registers& r) { r.SetBC(v); }; };
  const std::vector<MemptrCase> cases = {
      {"LD A,(nn): nn+1", {0x3A, 0x34, 0x12}, nullptr, 0x1235},
      {"LD (nn),A: A and the low byte of nn+1", {0x32, 0xFF, 0x12}, a(0x56), 0x5600},
      {"LD A,(BC): BC+1", {0x0A}, bc(0x40FF), 0x4100},
      {"LD (DE),A: A and the low byte of DE+1", {0x12}, [](Z80Registers& r) { r.SetDE(0x40FF); r.a = 0x77; }, 0x7700},
      {"LD HL,(nn)", {0x2A, 0x34, 0x12}, nullptr, 0x1235},
      {"LD (nn),IX", {0xDD, 0x22, 0x34, 0x12}, nullptr, 0x1235},
      {"LD (nn),BC", {0xED, 0x43, 0xFF, 0xFF}, nullptr, 0x0000},
      {"EX (SP),HL: the new HL", {0xE3}, [](Z80Registers& r) { r.sp = 0x9000; }, 0x3412},
      {"ADD HL,BC: HL+1 before", {0x09}, [](Z80Registers& r) { r.SetHL(0x1000); }, 0x1001},
      {"SBC HL,DE: HL+1 before", {0xED, 0x52}, [](Z80Registers& r) { r.SetHL(0x2FFF); }, 0x3000},
      {"RLD: HL+1", {0xED, 0x6F}, [](Z80Registers& r) { r.SetHL(0x9000); }, 0x9001},
      {"JP nn", {0xC3, 0x34, 0x12}, nullptr, 0x1234},
      {"JP NZ,nn not taken still loads nn", {0xC2, 0x34, 0x12}, [](Z80Registers& r) { r.f = 0x40; }, 0x1234},
      {"CALL Z,nn not taken still loads nn", {0xCC, 0x34, 0x12}, nullptr, 0x1234},
      {"JR taken: the target", {0x18, 0x10}, nullptr, 0x8012},
      {"JR NZ not taken: unchanged", {0x20, 0x10}, [](Z80Registers& r) { r.f = 0x40; r.memptr = 0xABCD; }, 0xABCD},
      {"DJNZ taken", {0x10, 0xFE}, [](Z80Registers& r) { r.b = 2; }, 0x8000},
      {"RET: the return address", {0xC9}, [](Z80Registers& r) { r.sp = 0x9000; }, 0x3412},
      {"RST 28h", {0xEF}, [](Z80Registers& r) { r.sp = 0x9000; }, 0x0028},
      {"IN A,(n): A:n + 1", {0xDB, 0xFF}, a(0x12), 0x1300},
      {"OUT (n),A: A and the low byte of n+1", {0xD3, 0xFF}, a(0x12), 0x1200},
      {"IN r,(C): BC+1", {0xED, 0x40}, bc(0x12FF), 0x1300},
      {"OUT (C),r: BC+1", {0xED, 0x41}, bc(0x1234), 0x1235},
      {"LD A,(IX+d): IX+d", {0xDD, 0x7E, 0xFE}, [](Z80Registers& r) { r.SetIX(0x9000); }, 0x8FFE},
      {"BIT 0,(IY+d): IY+d", {0xFD, 0xCB, 0x05, 0x46}, [](Z80Registers& r) { r.SetIY(0x9000); }, 0x9005},
      {"CPI: plus 1", {0xED, 0xA1}, [](Z80Registers& r) { r.memptr = 0x1000; }, 0x1001},
      {"CPD: minus 1", {0xED, 0xA9}, [](Z80Registers& r) { r.memptr = 0x1000; }, 0x0FFF},
      {"LDI: unchanged", {0xED, 0xA0}, [](Z80Registers& r) { r.memptr = 0x1000; r.SetBC(5); }, 0x1000},
      {"LDIR repeating: its own address + 1", {0xED, 0xB0}, bc(5), 0x8001},
      {"CPIR repeating", {0xED, 0xB1}, [](Z80Registers& r) { r.SetBC(5); r.a = 0x01; }, 0x8001},
      {"INI: BC+1 before", {0xED, 0xA2}, bc(0x0210), 0x0211},
      {"IND: BC-1 before", {0xED, 0xAA}, bc(0x0210), 0x020F},
      {"OUTI: BC+1 after B counts down", {0xED, 0xA3}, bc(0x0210), 0x0111},
      {"OUTD: BC-1 after", {0xED, 0xAB}, bc(0x0210), 0x010F},
  };
  for (const auto& c : cases) {
    FlatMachine m(0x8000, c.program);
    m.memory[0x9000] = 0x12;
    m.memory[0x9001] = 0x34;
    if (c.setup) c.setup(m.cpu.regs);
    m.Step();
    EXPECT_EQ(m.cpu.regs.memptr, c.memptr) << c.name;
  }
}

TEST(Z80Memptr, InterruptLoadsTheNewPC) {
  FlatMachine m(0x8000, {0x00});
  m.cpu.regs.iff1 = true;
  m.cpu.regs.im = 1;
  m.cpu.regs.sp = 0x9000;
  m.cpu.Interrupt();
  EXPECT_EQ(m.cpu.regs.memptr, 0x0038);
}

// BIT n,(HL) takes flag bits 3 and 5 from MEMPTR's high byte, not from the value.
TEST(Z80Memptr, BitOfHLShowsIt) {
  struct Case {
    std::uint16_t loaded;  // LD A,(nn) first: MEMPTR = nn + 1
    std::uint8_t bits35;
  };
  for (const Case& c : {Case{0x27FF, 0x28}, Case{0x0800, 0x08}, Case{0x2000, 0x20}, Case{0xD6FF, 0x00}}) {
    FlatMachine m(0x8000, {0x3A, static_cast<std::uint8_t>(c.loaded), static_cast<std::uint8_t>(c.loaded >> 8),
                           0xCB, 0x46});  // LD A,(nn); BIT 0,(HL)
    m.cpu.regs.SetHL(0x9000);
    m.memory[0x9000] = 0xFF;  // the value's own bits 3 and 5 are set
    m.Step();
    m.Step();
    EXPECT_EQ(m.cpu.regs.f & 0x28, c.bits35) << std::hex << c.loaded;
  }
}

// SCF and CCF: bits 3 and 5 are (Q xor F) or A. After an instruction that computed the
// flags Q equals F and only A counts; after one that did not, F's own bits stay.
TEST(Z80Q, ScfAndCcfSeeWhetherTheLastInstructionSetTheFlags) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> program;
    std::uint8_t bits35;
  };
  // CP 28h with A = 0 leaves bits 3 and 5 set in F (from the operand), A has neither.
  const std::vector<Case> cases = {
      {"CP then SCF: from A only", {0xFE, 0x28, 0x37}, 0x00},
      {"CP, NOP, SCF: F's bits stay", {0xFE, 0x28, 0x00, 0x37}, 0x28},
      {"CP then CCF", {0xFE, 0x28, 0x3F}, 0x00},
      {"CP, LD B,A, CCF", {0xFE, 0x28, 0x47, 0x3F}, 0x28},
      {"SCF after SCF: Q is F", {0xFE, 0x28, 0x00, 0x37, 0x37}, 0x00},
  };
  for (const auto& c : cases) {
    FlatMachine m(0x8000, c.program);
    while (m.cpu.regs.pc < 0x8000 + c.program.size()) m.Step();
    EXPECT_EQ(m.cpu.regs.f & 0x28, c.bits35) << c.name;
  }
}

// On an iteration that repeats, bits 3 and 5 come from the high byte of the
// instruction's address; the input and output forms also rework P/V and H.
TEST(Z80BlockRepeat, FlagsOfRepeatingIterations) {
  struct Case {
    const char* name;
    std::uint16_t origin;
    std::vector<std::uint8_t> program;
    std::function<void(Z80Registers&)> setup;
    std::uint8_t flags;
  };
  const std::vector<Case> cases = {
      {"LDIR repeating at A800h: P/V set, 3 and 5 from A8h", 0xA800, {0xED, 0xB0},
       [](Z80Registers& r) { r.SetBC(2); r.SetHL(0x9000); r.SetDE(0x9100); }, 0x2C},
      {"LDIR's last iteration as LDI", 0xA800, {0xED, 0xB0},
       [](Z80Registers& r) { r.SetBC(1); r.SetHL(0x9000); r.SetDE(0x9100); }, 0x00},
      {"CPIR repeating at 2000h: bit 5 from 20h", 0x2000, {0xED, 0xB1},
       [](Z80Registers& r) { r.SetBC(2); r.SetHL(0x9000); r.a = 0x01; }, 0x26},
      // INIR reads 02h (the port's high byte); k = 2 + C+1 = 13h, no carry; B ends 1 so
      // P/V (clear for INI) flips because B's low bits have odd parity.
      {"INIR repeating without carry", 0x8000, {0xED, 0xB2},
       [](Z80Registers& r) { r.SetBC(0x0210); r.SetHL(0x9000); }, 0x04},
      // OTIR sends F0h from 901Fh; with L = 20h after the step k = 110h: carry and H; the
      // byte's bit 7 sets N; B ends 10h: P/V flips on (B-1)&7 = 7, H from B's low nibble 0.
      {"OTIR repeating with carry and N", 0x8000, {0xED, 0xB3},
       [](Z80Registers& r) { r.SetBC(0x1100); r.SetHL(0x901F); }, 0x17},
  };
  for (const auto& c : cases) {
    FlatMachine m(c.origin, c.program);
    m.memory[0x9000] = 0x00;
    m.memory[0x901F] = 0xF0;
    c.setup(m.cpu.regs);
    m.cpu.regs.f = 0;
    m.Step();
    EXPECT_EQ(m.cpu.regs.f, c.flags) << c.name;
  }
}

}  // namespace
}  // namespace trillix
