#include "compile/TapeImage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "compile/BasicLoader.h"
#include "TapeReader.h"

namespace trillix {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::ReadTapeBlocks;
using test::Word;

TEST(TapeImage, ChecksumIsExclusiveOrOfAllBytes) {
  EXPECT_EQ(TapeChecksum(Bytes{}), 0);
  EXPECT_EQ(TapeChecksum(Bytes{0xFF}), 0xFF);
  EXPECT_EQ(TapeChecksum(Bytes{0xFF, 0x12, 0x34}), 0xFF ^ 0x12 ^ 0x34);
}

// A 1000-byte result at 60000 with a mode-1 loader: 21 + 214 + 21 + 1004 bytes.
TEST(TapeImage, LoaderAndCodeBlocksOfAThousandByteResult) {
  BasicLoaderSettings loader;
  loader.Address = 60000;
  loader.Mode = 1;
  loader.Title = "Tune";
  loader.VersionText = "1.00.00";
  Bytes code(1000);
  for (std::size_t i = 0; i < code.size(); ++i) code[i] = static_cast<std::uint8_t>(i * 7);

  Bytes tape;
  AppendBasicLoaderBlocks(tape, BasicLoaderProgram(loader));
  AppendCodeBlocks(tape, "Tune", 60000, code);
  ASSERT_EQ(tape.size(), 1260u);

  bool wellFormed = false;
  const auto blocks = ReadTapeBlocks(tape, &wellFormed);
  ASSERT_TRUE(wellFormed);
  ASSERT_THAT(blocks, testing::SizeIs(4));
  for (const auto& block : blocks) EXPECT_TRUE(block.ChecksumOk);

  // Program header: type 0, "Trillix   ", length 210, auto-start line 10, program length 210.
  EXPECT_EQ(blocks[0].Flag, 0x00);
  EXPECT_EQ(blocks[0].Body, (Bytes{0, 'T', 'r', 'i', 'l', 'l', 'i', 'x', ' ', ' ', ' ', 210, 0, 10, 0, 210, 0}));
  EXPECT_EQ(blocks[1].Flag, 0xFF);
  EXPECT_EQ(blocks[1].Body, BasicLoaderProgram(loader));

  // Code header at file offset 235: length E8 03, parameter 1 60 EA, parameter 2 00 80.
  EXPECT_EQ(Bytes(tape.begin() + 235, tape.begin() + 256),
            (Bytes{0x13, 0x00, 0x00, 3, 'T', 'u', 'n', 'e', ' ', ' ', ' ', ' ', ' ', ' ', 0xE8, 0x03, 0x60, 0xEA,
                   0x00, 0x80, static_cast<std::uint8_t>(3 ^ 'T' ^ 'u' ^ 'n' ^ 'e' ^ 0xE8 ^ 0x03 ^ 0x60 ^ 0xEA ^ 0x80)}));
  EXPECT_EQ(blocks[3].Flag, 0xFF);
  EXPECT_EQ(blocks[3].Body, code);
  EXPECT_EQ(Word(tape, 256), 1002);
}

TEST(TapeImage, CodeHeaderNameFromTitle) {
  struct Case {
    std::string title;
    std::string name;
  };
  for (const Case& c : {Case{"", "          "}, Case{"Tune5", "Tune5     "},
                        Case{"A title longer than ten", "A title lo"}, Case{"Say \"hi\"", "Say \"hi\"  "}}) {
    Bytes tape;
    AppendCodeBlocks(tape, c.title, 32768, Bytes{1, 2, 3});
    const auto blocks = ReadTapeBlocks(tape);
    ASSERT_THAT(blocks, testing::SizeIs(2));
    EXPECT_EQ(std::string(blocks[0].Body.begin() + 1, blocks[0].Body.begin() + 11), c.name);
  }
}

TEST(TapeImage, EmptyResultStillGivesWellFormedBlocks) {
  Bytes tape;
  AppendCodeBlocks(tape, "T", 40000, Bytes{});
  ASSERT_EQ(tape.size(), 25u);
  EXPECT_EQ(Word(tape, 14), 0);  // header data length
  EXPECT_EQ(Bytes(tape.end() - 4, tape.end()), (Bytes{0x02, 0x00, 0xFF, 0xFF}));
  for (const auto& block : ReadTapeBlocks(tape)) EXPECT_TRUE(block.ChecksumOk);
}

}  // namespace
}  // namespace trillix
