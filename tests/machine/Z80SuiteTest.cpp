// Runs the public Z80 instruction suite: for every case, the final registers, the memory
// it lists and the T-state count must match.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "FlatBus.h"

namespace trillix {
namespace {

struct MemoryBlock {
  std::uint16_t address = 0;
  std::vector<std::uint8_t> bytes;
};

struct CpuState {
  std::uint16_t af, bc, de, hl, af2, bc2, de2, hl2, ix, iy, sp, pc;
  unsigned i, r, iff1, iff2, im, halted;
  int tstates;
};

struct SuiteCase {
  std::string name;
  CpuState state{};
  std::vector<MemoryBlock> memory;
};

// Reads "AF BC DE HL AF' BC' DE' HL' IX IY SP PC" and "I R IFF1 IFF2 IM halted T".
bool ReadState(std::istream& in, CpuState& s) {
  std::string line;
  if (!std::getline(in, line)) return false;
  std::istringstream regs(line);
  regs >> std::hex >> s.af >> s.bc >> s.de >> s.hl >> s.af2 >> s.bc2 >> s.de2 >> s.hl2 >>
      s.ix >> s.iy >> s.sp >> s.pc;
  if (!std::getline(in, line)) return false;
  std::istringstream rest(line);
  rest >> std::hex >> s.i >> s.r >> std::dec >> s.iff1 >> s.iff2 >> s.im >> s.halted >>
      s.tstates;
  return !regs.fail() && !rest.fail();
}

// Reads memory blocks "addr b0 b1 ... -1" until a line "-1" (input) or a blank line.
void ReadMemory(std::istream& in, std::vector<MemoryBlock>& blocks) {
  std::string line;
  while (std::getline(in, line) && !line.empty() && line != "-1") {
    std::istringstream words(line);
    MemoryBlock block;
    std::string word;
    words >> word;
    block.address = static_cast<std::uint16_t>(std::stoul(word, nullptr, 16));
    while (words >> word && word != "-1")
      block.bytes.push_back(static_cast<std::uint8_t>(std::stoul(word, nullptr, 16)));
    blocks.push_back(block);
  }
}

std::vector<SuiteCase> ReadInputs(std::istream& in) {
  std::vector<SuiteCase> cases;
  std::string name;
  while (std::getline(in, name)) {
    if (name.empty()) continue;
    if (name == "-1") break;
    SuiteCase c;
    c.name = name;
    if (!ReadState(in, c.state)) break;
    ReadMemory(in, c.memory);
    cases.push_back(c);
  }
  return cases;
}

std::vector<SuiteCase> ReadExpected(std::istream& in) {
  std::vector<SuiteCase> cases;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    SuiteCase c;
    c.name = line;
    // Skip the bus event lines, which start with a space.
    while (in.peek() == ' ') std::getline(in, line);
    if (!ReadState(in, c.state)) break;
    ReadMemory(in, c.memory);
    cases.push_back(c);
  }
  return cases;
}

std::string Hex(unsigned v) {
  std::ostringstream s;
  s << std::hex << v;
  return s.str();
}

TEST(Z80Suite, EveryCaseMatchesRegistersMemoryAndTStates) {
  const std::string dir = TRILLIX_Z80_SUITE_DIR;
  std::ifstream inFile(dir + "/tests.in");
  std::ifstream expectedFile(dir + "/tests.expected");
  ASSERT_TRUE(inFile && expectedFile) << "the instruction suite is missing from " << dir;
  const auto inputs = ReadInputs(inFile);
  const auto expected = ReadExpected(expectedFile);
  ASSERT_FALSE(inputs.empty());
  ASSERT_EQ(inputs.size(), expected.size());

  int failures = 0;
  for (std::size_t n = 0; n < inputs.size(); ++n) {
    const SuiteCase& in = inputs[n];
    const SuiteCase& want = expected[n];
    ASSERT_EQ(in.name, want.name);

    testing::FlatMachine m;
    for (const auto& block : in.memory)
      for (std::size_t k = 0; k < block.bytes.size(); ++k)
        m.memory[(block.address + k) & 0xFFFF] = block.bytes[k];
    Z80Registers& r = m.cpu.regs;
    const CpuState& s = in.state;
    r.SetAF(s.af); r.SetBC(s.bc); r.SetDE(s.de); r.SetHL(s.hl);
    r.af2 = s.af2; r.bc2 = s.bc2; r.de2 = s.de2; r.hl2 = s.hl2;
    r.SetIX(s.ix); r.SetIY(s.iy); r.sp = s.sp; r.pc = s.pc;
    r.i = static_cast<std::uint8_t>(s.i);
    r.SetR(static_cast<std::uint8_t>(s.r));
    r.iff1 = s.iff1; r.iff2 = s.iff2; r.im = static_cast<std::uint8_t>(s.im);
    r.halted = s.halted;
    r.countdown = s.tstates;
    while (r.countdown > 0) m.cpu.Step();

    const CpuState& e = want.state;
    std::ostringstream diff;
    auto check = [&](const char* what, unsigned got, unsigned wanted) {
      if (got != wanted) diff << " " << what << "=" << Hex(got) << " (want " << Hex(wanted) << ")";
    };
    check("AF", r.AF(), e.af); check("BC", r.BC(), e.bc); check("DE", r.DE(), e.de);
    check("HL", r.HL(), e.hl); check("AF'", r.af2, e.af2); check("BC'", r.bc2, e.bc2);
    check("DE'", r.de2, e.de2); check("HL'", r.hl2, e.hl2); check("IX", r.IX(), e.ix);
    check("IY", r.IY(), e.iy); check("SP", r.sp, e.sp); check("PC", r.pc, e.pc);
    check("I", r.i, e.i); check("R", r.R(), e.r); check("IFF1", r.iff1, e.iff1);
    check("IFF2", r.iff2, e.iff2); check("IM", r.im, e.im); check("halted", r.halted, e.halted);
    check("T", static_cast<unsigned>(s.tstates - r.countdown), static_cast<unsigned>(e.tstates));
    for (const auto& block : want.memory)
      for (std::size_t k = 0; k < block.bytes.size(); ++k) {
        const auto address = static_cast<std::uint16_t>(block.address + k);
        check(("mem " + Hex(address)).c_str(), m.memory[address], block.bytes[k]);
      }
    if (!diff.str().empty()) {
      ADD_FAILURE() << in.name << ":" << diff.str();
      if (++failures > 40) FAIL() << "too many failures, stopping";
    }
  }
}

}  // namespace
}  // namespace trillix
