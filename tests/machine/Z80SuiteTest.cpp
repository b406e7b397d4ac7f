// Runs the public Z80 instruction suite: for every case, the final registers, the memory
// it lists and the T-state count must match, and under a contended timing policy the core
// must put each memory cycle (and each internal cycle with an address on the bus) at the
// T-state and address the suite lists. The suite's port entries are not consistent from
// case to case, so port timing is tested on its own.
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

// A memory cycle the ULA could delay (an MC line of the suite).
struct BusCheck {
  int tstate;
  std::uint16_t address;
  bool operator==(const BusCheck&) const = default;
};

struct SuiteCase {
  std::string name;
  CpuState state{};
  std::vector<MemoryBlock> memory;
  std::vector<BusCheck> checks;
};

// Records every contention check and delays none.
struct RecordingTiming {
  static constexpr bool kContended = true;
  std::int32_t start = 0;
  std::vector<BusCheck>* checks = nullptr;
  int MemoryDelay(std::int32_t countdown, std::uint16_t address) {
    checks->push_back({start - countdown, address});
    return 0;
  }
  int InternalDelay(std::int32_t countdown, std::uint16_t address, int tstates) {
    for (int t = 0; t < tstates; ++t) MemoryDelay(countdown - t, address);
    return 0;
  }
  int PortEarlyDelay(std::int32_t, std::uint16_t) { return 0; }
  int PortLateDelay(std::int32_t, std::uint16_t) { return 0; }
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
    // Bus event lines start with a space: "   12 MC 4000"; reads and writes are skipped.
    while (in.peek() == ' ') {
      std::getline(in, line);
      std::istringstream event(line);
      int tstate = 0;
      std::string kind, address;
      event >> tstate >> kind >> address;
      if (kind == "MC") c.checks.push_back({tstate, static_cast<std::uint16_t>(std::stoul(address, nullptr, 16))});
    }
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

template <class Timing>
void Load(testing::BasicFlatMachine<Timing>& m, const SuiteCase& in) {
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
  // The suite's states stand after an instruction that computed the flags.
  r.q = r.f;
}

// The suite predates the internal address register: for BIT n,(HL) (CB 46 ... CB 7E) it
// takes flag bits 3 and 5 from the tested value, where the processor takes them from
// MEMPTR, which the suite's states do not hold. Those two bits are not compared there;
// the MEMPTR tests cover them.
bool IsBitOfHL(const std::string& name) {
  if (name.size() < 4 || name.compare(0, 2, "cb") != 0) return false;
  const unsigned op = static_cast<unsigned>(std::stoul(name.substr(2, 2), nullptr, 16));
  return op >= 0x40 && op < 0x80 && (op & 7) == 6;
}

// Describes every way the machine's end state differs from the expected one.
template <class Timing>
std::string Differences(const testing::BasicFlatMachine<Timing>& m, const SuiteCase& in, const SuiteCase& want) {
  const Z80Registers& r = m.cpu.regs;
  const CpuState& e = want.state;
  std::ostringstream diff;
  auto check = [&](const char* what, unsigned got, unsigned wanted) {
    if (got != wanted) diff << " " << what << "=" << Hex(got) << " (want " << Hex(wanted) << ")";
  };
  const unsigned flagMask = IsBitOfHL(in.name) ? 0xFFD7 : 0xFFFF;
  check("AF", r.AF() & flagMask, e.af & flagMask); check("BC", r.BC(), e.bc); check("DE", r.DE(), e.de);
  check("HL", r.HL(), e.hl); check("AF'", r.af2, e.af2); check("BC'", r.bc2, e.bc2);
  check("DE'", r.de2, e.de2); check("HL'", r.hl2, e.hl2); check("IX", r.IX(), e.ix);
  check("IY", r.IY(), e.iy); check("SP", r.sp, e.sp); check("PC", r.pc, e.pc);
  check("I", r.i, e.i); check("R", r.R(), e.r); check("IFF1", r.iff1, e.iff1);
  check("IFF2", r.iff2, e.iff2); check("IM", r.im, e.im); check("halted", r.halted, e.halted);
  check("T", static_cast<unsigned>(in.state.tstates - r.countdown), static_cast<unsigned>(e.tstates));
  for (const auto& block : want.memory)
    for (std::size_t k = 0; k < block.bytes.size(); ++k) {
      const auto address = static_cast<std::uint16_t>(block.address + k);
      check(("mem " + Hex(address)).c_str(), m.memory[address], block.bytes[k]);
    }
  return diff.str();
}

struct Suite {
  std::vector<SuiteCase> inputs, expected;
};

const Suite& LoadSuite() {
  static const Suite suite = [] {
    const std::string dir = TRILLIX_Z80_SUITE_DIR;
    std::ifstream inFile(dir + "/tests.in");
    std::ifstream expectedFile(dir + "/tests.expected");
    Suite s;
    if (inFile && expectedFile) {
      s.inputs = ReadInputs(inFile);
      s.expected = ReadExpected(expectedFile);
    }
    return s;
  }();
  return suite;
}

TEST(Z80Suite, EveryCaseMatchesRegistersMemoryAndTStates) {
  const Suite& suite = LoadSuite();
  ASSERT_FALSE(suite.inputs.empty()) << "the instruction suite is missing from " << TRILLIX_Z80_SUITE_DIR;
  ASSERT_EQ(suite.inputs.size(), suite.expected.size());

  int failures = 0;
  for (std::size_t n = 0; n < suite.inputs.size(); ++n) {
    const SuiteCase& in = suite.inputs[n];
    const SuiteCase& want = suite.expected[n];
    ASSERT_EQ(in.name, want.name);
    testing::FlatMachine m;
    Load(m, in);
    while (m.cpu.regs.countdown > 0) m.cpu.Step();
    const std::string diff = Differences(m, in, want);
    if (!diff.empty()) {
      ADD_FAILURE() << in.name << ":" << diff;
      if (++failures > 40) FAIL() << "too many failures, stopping";
    }
  }
}

std::string Describe(const std::vector<BusCheck>& checks) {
  std::ostringstream s;
  for (const BusCheck& c : checks) s << " " << c.tstate << ":" << Hex(c.address);
  return s.str();
}

// The contended core times every memory cycle where the real processor has it, and with no
// delays its results are those of the ideal core.
TEST(Z80Suite, ContendedCoreChecksEveryCycleAtItsTStateAndAddress) {
  const Suite& suite = LoadSuite();
  ASSERT_FALSE(suite.inputs.empty());
  int failures = 0;
  for (std::size_t n = 0; n < suite.inputs.size(); ++n) {
    const SuiteCase& in = suite.inputs[n];
    const SuiteCase& want = suite.expected[n];
    std::vector<BusCheck> checks;
    testing::BasicFlatMachine<RecordingTiming> m;
    Load(m, in);
    m.cpu.timing = {in.state.tstates, &checks};
    while (m.cpu.regs.countdown > 0) m.cpu.Step();
    std::string diff = Differences(m, in, want);
    if (checks != want.checks) diff += "\n got " + Describe(checks) + "\n want" + Describe(want.checks);
    if (!diff.empty()) {
      ADD_FAILURE() << in.name << ":" << diff;
      if (++failures > 40) FAIL() << "too many failures, stopping";
    }
  }
}

}  // namespace
}  // namespace trillix
