#include <gtest/gtest.h>

#include <set>

#include "assembler/AsmTable.h"

namespace trillix {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(InstructionTableText, FollowsTheFieldAndLineRules) {
  const InstructionTable table = InstructionTable::Parse(
      "; a comment\r\n"
      "\r\n"
      "ld\ta,*\t1\t3e\r\n"               // fields upper-cased
      "LD\tA,*\t1\t00\r\n"               // a second definition is dropped
      "  BIT\t7,(iy?)\t1\tFD CB 7E  \r\n"  // trimmed; bytes in groups of three characters
      "NOP\t\t0\t00\tignored\r\n"        // text after a fourth TAB is ignored
      "HALT\t\t0\r\n"                    // fewer than three TABs: skipped
      "XX\t\tbad\tZZ 01\r\n"             // an unreadable count is 0, an unreadable group skipped
      "YY\t\t7\t01\r\n");                // no placeholder adds seven bytes: skipped
  ASSERT_EQ(table.Size(), 4u);
  EXPECT_EQ(table.Rows()[0].operation, "LD");
  EXPECT_EQ(table.Rows()[0].operand, "A,*");
  EXPECT_EQ(table.Rows()[0].bytes, Bytes{0x3E});
  EXPECT_EQ(table.Rows()[1].operand, "7,(IY?)");
  EXPECT_EQ(table.Rows()[1].bytes, (Bytes{0xFD, 0xCB, 0x7E}));
  EXPECT_EQ(table.Rows()[2].bytes, Bytes{0x00});
  EXPECT_EQ(table.Rows()[3].paramBytes, 0);
  EXPECT_EQ(table.Rows()[3].bytes, Bytes{0x01});

  const TASMInfo* found = table.Find("ld", "a,*");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->bytes, Bytes{0x3E});
  EXPECT_EQ(table.Find("LD", "B,*"), nullptr);
}

TEST(InstructionTableText, EmptyTextGivesAnEmptyTable) { EXPECT_EQ(InstructionTable::Parse("").Size(), 0u); }

class EmbeddedTable : public ::testing::Test {
 protected:
  const InstructionTable& table = *InstructionTable::Embedded();

  std::set<int> SecondBytes(std::uint8_t prefix) const {
    std::set<int> seen;
    for (const auto& row : table.Rows()) {
      if (row.bytes.size() == 2 && row.bytes[0] == prefix) seen.insert(row.bytes[1]);
    }
    return seen;
  }
};

TEST_F(EmbeddedTable, CoversTheInstructionSet) {
  EXPECT_EQ(table.Size(), 823u);

  std::set<int> unprefixed;
  for (const auto& row : table.Rows()) {
    if (row.bytes.size() == 1) unprefixed.insert(row.bytes[0]);
  }
  EXPECT_EQ(unprefixed.size(), 252u);
  for (int prefix : {0xCB, 0xDD, 0xED, 0xFD}) EXPECT_FALSE(unprefixed.contains(prefix));

  EXPECT_EQ(SecondBytes(0xCB).size(), 256u);
  // 52 fixed ED rows (IN (C) and OUT (C),0 included) and 6 with a 16-bit address.
  EXPECT_EQ(SecondBytes(0xED).size(), 58u);
  for (std::uint8_t prefix : {0xDD, 0xFD}) {
    int indexedCb = 0;
    for (const auto& row : table.Rows()) {
      indexedCb += row.bytes.size() == 3 && row.bytes[0] == prefix && row.bytes[1] == 0xCB;
    }
    EXPECT_EQ(indexedCb, 32);
  }
}

TEST_F(EmbeddedTable, OrdersRowsSoThatTheFirstFitIsRight) {
  // Per mnemonic: fixed rows, then '?' rows, then rows with a value ('*').
  std::map<std::string, int> stage;
  for (const auto& row : table.Rows()) {
    const int kind = row.operand.find('*') != std::string::npos   ? 2
                     : row.operand.find('?') != std::string::npos ? 1
                                                                  : 0;
    EXPECT_GE(kind, stage[row.operation]) << row.operation << " " << row.operand;
    stage[row.operation] = std::max(stage[row.operation], kind);
  }

  auto position = [&](const char* operation, const char* operand) {
    const TASMInfo* row = table.Find(operation, operand);
    EXPECT_NE(row, nullptr) << operation << " " << operand;
    return row - table.Rows().data();
  };
  for (const char* reg : {"A", "HL", "BC", "DE", "SP", "IX", "IY"}) {
    const std::string r(reg);
    EXPECT_LT(position("LD", (r + ",(*)").c_str()), position("LD", (r + ",*").c_str())) << reg;
  }
  EXPECT_LT(position("JR", "C,?"), position("JR", "?"));
  EXPECT_LT(position("JP", "M,*"), position("JP", "*"));
  EXPECT_LT(position("CALL", "M,*"), position("CALL", "*"));
}

}  // namespace
}  // namespace trillix
