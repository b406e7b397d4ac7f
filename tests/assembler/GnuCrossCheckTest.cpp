// Assembles every instruction table row, with representative operands, both with our
// assembler and with GNU as for the Z80, and compares the bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include <unistd.h>

#include "AsmTestSupport.h"
#include "assembler/AsmUtils.h"

namespace trillix {
namespace {

namespace fs = std::filesystem;

constexpr const char* kGnuAs = "z80-unknown-coff-as";
constexpr const char* kGnuObjcopy = "z80-unknown-coff-objcopy";

// Spellings that our table dictates and GNU as does not accept, with GNU's spelling.
const std::map<std::string, std::string> kGnuSpelling = {
    // The shift-left-and-set-bit-0 operation is SLS here; GNU calls it sll.
    {"SLS", "SLL"},
    // JP HL / JP IX / JP IY are aliases of JP (HL) / JP (IX) / JP (IY); GNU wants parentheses.
    {"JP HL", "JP (HL)"},
    {"JP IX", "JP (IX)"},
    {"JP IY", "JP (IY)"},
};

bool HaveGnuTools() {
  return std::system((std::string("command -v ") + kGnuAs + " >/dev/null 2>&1").c_str()) == 0 &&
         std::system((std::string("command -v ") + kGnuObjcopy + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Operand texts for one row: each placeholder replaced by representative values.
// `next` names the label of the instruction that follows (a forward jump target).
std::vector<std::string> Operands(const TASMInfo& row, const std::string& self, const std::string& next) {
  const std::string& p = row.operand;
  const bool index = p.find("X?") != std::string::npos || p.find("Y?") != std::string::npos;
  if (p.find("?),*") != std::string::npos) {
    return {Replace(Replace(p, "?", "-3"), "*", "200"), Replace(Replace(p, "?", "+127"), "*", "0-1"),
            Replace(Replace(p, "?", "-128"), "*", "5")};
  }
  if (index) {
    return {Replace(p, "?", "+5"), Replace(p, "?", "-3"), Replace(p, "?", "+127"), Replace(p, "?", "-128")};
  }
  if (p.find('?') != std::string::npos) return {Replace(p, "?", self), Replace(p, "?", next)};
  if (p.find('*') != std::string::npos) {
    return row.paramBytes == 1 ? std::vector{Replace(p, "*", "90"), Replace(p, "*", "0-2")}
                               : std::vector{Replace(p, "*", "4660"), Replace(p, "*", "0-2")};
  }
  return {p};
}

std::string GnuLine(const std::string& operation, const std::string& operand) {
  const std::string whole = operand.empty() ? operation : operation + " " + operand;
  if (const auto it = kGnuSpelling.find(whole); it != kGnuSpelling.end()) return it->second;
  if (const auto it = kGnuSpelling.find(operation); it != kGnuSpelling.end()) {
    return operand.empty() ? it->second : it->second + " " + operand;
  }
  return whole;
}

std::vector<std::uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Hex(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t count) {
  std::ostringstream out;
  for (std::size_t i = from; i < from + count && i < bytes.size(); ++i) {
    out << std::hex << std::uppercase << (bytes[i] < 16 ? "0" : "") << int(bytes[i]) << ' ';
  }
  return out.str();
}

TEST(GnuCrossCheck, EveryTableRowAssemblesToTheSameBytesAsGnuAs) {
  if (!HaveGnuTools()) GTEST_SKIP() << "binutils-z80 (" << kGnuAs << ") is not installed";

  const auto table = InstructionTable::Embedded();
  std::vector<std::string> ours;
  std::string gnu;
  std::vector<std::string> instances;  // our text of each instance, by number
  for (const TASMInfo& row : table->Rows()) {
    const std::string self = "I" + std::to_string(instances.size());
    const std::string next = "I" + std::to_string(instances.size() + 1);
    for (const std::string& operand : Operands(row, self, next)) {
      const std::string label = "I" + std::to_string(instances.size());
      const std::string text = operand.empty() ? row.operation : row.operation + " " + operand;
      ours.push_back(label + ":");
      ours.push_back("  " + text);
      gnu += label + ":\n  " + GnuLine(row.operation, operand) + "\n";
      instances.push_back(text);
    }
  }
  ours.push_back("I" + std::to_string(instances.size()) + ":");
  gnu += "I" + std::to_string(instances.size()) + ":\n";

  Assembler assembler;
  const test::Assembled mine = test::AssembleLines(assembler, ours);
  ASSERT_TRUE(mine.result.success) << ::testing::PrintToString(mine.result.Diagnostics());

  const fs::path dir = fs::temp_directory_path() / ("trillix-gnu-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "all.s") << gnu;
  const std::string command = "cd '" + dir.string() + "' && " + kGnuAs +
                              " -march=z80+xyhl+sli+xdcb+infc -o all.o all.s >log.txt 2>&1 && " + kGnuObjcopy +
                              " -O binary all.o all.bin >>log.txt 2>&1";
  const int status = std::system(command.c_str());
  const auto log = ReadFile(dir / "log.txt");
  ASSERT_EQ(status, 0) << std::string(log.begin(), log.end());
  const std::vector<std::uint8_t> theirs = ReadFile(dir / "all.bin");
  fs::remove_all(dir);

  // On a difference, name the instance that holds the first differing byte.
  std::size_t first = 0;
  while (first < mine.bytes.size() && first < theirs.size() && mine.bytes[first] == theirs[first]) ++first;
  if (first < mine.bytes.size() || first < theirs.size()) {
    std::size_t n = 0;
    while (n + 1 < instances.size() && *assembler.Labels().Find("I" + std::to_string(n + 1)) <= int(first)) ++n;
    const auto at = static_cast<std::size_t>(*assembler.Labels().Find("I" + std::to_string(n)));
    FAIL() << "first difference in \"" << instances[n] << "\": ours " << Hex(mine.bytes, at, 4) << "GNU "
           << Hex(theirs, at, 4);
  }
  EXPECT_EQ(mine.bytes.size(), theirs.size());
  EXPECT_GT(instances.size(), table->Size());
}

}  // namespace
}  // namespace trillix
