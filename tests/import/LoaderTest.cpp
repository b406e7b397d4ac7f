#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "SnapshotFiles.h"
#include "import/TapeLoader.h"
#include "import/Z80Snapshot.h"

namespace trillix {
namespace {

using namespace testfiles;
using ::testing::HasSubstr;

struct Loaded {
  std::unique_ptr<SpectrumMemory> Memory = std::make_unique<SpectrumMemory>();
  LoadOutcome Outcome;
  std::string AllMessages() const {
    std::string text;
    for (const auto& m : Outcome.Messages) text += m.Text + "\n";
    return text;
  }
};

Loaded Tape(const Bytes& file) {
  Loaded loaded;
  loaded.Memory->fill(0);
  loaded.Outcome = LoadTapeImage(file, *loaded.Memory);
  return loaded;
}

Loaded Snapshot(const Bytes& file) {
  Loaded loaded;
  loaded.Memory->fill(0);
  loaded.Outcome = LoadZ80Snapshot(file, *loaded.Memory);
  return loaded;
}

const Bytes kCode{0x11, 0x22, 0x33};

TEST(TapeLoaderTest, CopiesCodeBlocksAndSkipsTheRest) {
  Bytes tape = TapHeader(0, 5, 10);  // a BASIC program and its data
  Append(tape, TapBlock(0xFF, Bytes{1, 2, 3, 4, 5}));
  Append(tape, TapBlock(0xFF, Bytes{9, 9}));  // headerless data
  Append(tape, TapCode(0x8000, kCode));
  Append(tape, TapCode(0xFFFE, kCode));  // the last byte falls beyond 0xFFFF
  const Loaded loaded = Tape(tape);
  EXPECT_TRUE(loaded.Outcome.Loaded);
  EXPECT_TRUE(loaded.Outcome.Messages.empty());
  EXPECT_EQ((*loaded.Memory)[0x8000], 0x11);
  EXPECT_EQ((*loaded.Memory)[0x8002], 0x33);
  EXPECT_EQ((*loaded.Memory)[0xFFFF], 0x22);
  EXPECT_EQ((*loaded.Memory)[0x0000], 0x00);
}

TEST(TapeLoaderTest, LengthMismatchStopsLoadingAndKeepsEarlierCode) {
  Bytes tape = TapCode(0x8000, kCode);
  Append(tape, TapHeader(3, 10, 0x9000));
  Append(tape, TapBlock(0xFF, kCode));
  Append(tape, TapCode(0xA000, kCode));
  const Loaded loaded = Tape(tape);
  EXPECT_TRUE(loaded.Outcome.Loaded);
  EXPECT_THAT(loaded.AllMessages(), HasSubstr("header announces 12"));
  EXPECT_EQ((*loaded.Memory)[0x8000], 0x11);
  EXPECT_EQ((*loaded.Memory)[0xA000], 0x00);
}

// Broken files: each one is refused or reported with a message, never read out of bounds.
TEST(TapeLoaderTest, BrokenTapesAreReported) {
  const Bytes good = TapCode(0x8000, kCode);
  const struct {
    std::string name;
    Bytes file;
    bool loaded;
    std::string message;
  } cases[] = {
      {"empty file", {}, false, ""},
      {"one stray byte", {0x13}, false, "middle of the length of block 1"},
      {"truncated data block", Bytes(good.begin(), good.end() - 2), false, "claims 5 bytes but the file holds only 3"},
      {"absurd length", Bytes{0xFF, 0xFF, 0x00, 0x03}, false, "claims 65535 bytes"},
      {"header without its data", TapHeader(3, 3, 0x8000), false, "ends after the code header"},
      {"short header", TapBlock(0x00, Bytes{3, 1, 2}), false, "header of only 5 bytes"},
      {"wrong checksum", TapCode(0x8000, kCode, false), true, "wrong checksum"},
      {"no code at all", TapBlock(0xFF, kCode), false, ""},
  };
  for (const auto& c : cases) {
    const Loaded loaded = Tape(c.file);
    EXPECT_EQ(loaded.Outcome.Loaded, c.loaded) << c.name;
    if (!c.message.empty()) {
      EXPECT_THAT(loaded.AllMessages(), HasSubstr(c.message)) << c.name;
    }
  }
}

TEST(Z80SnapshotTest, DecoderExpandsRunsAndNeverWritesPastItsOutput) {
  const struct {
    std::string name;
    Bytes in;
    Bytes expected;
    bool overflow;
  } cases[] = {
      {"run", {0xED, 0xED, 3, 7, 1}, {7, 7, 7, 1}, false},
      {"single ED is itself", {0xED, 5, 0xED}, {0xED, 5, 0xED}, false},
      {"cut run is literal", {0xED, 0xED, 2}, {0xED, 0xED, 2}, false},
      {"run past the end", {1, 0xED, 0xED, 200, 9}, {1, 9, 9, 9, 9, 9, 9, 9}, true},
  };
  for (const auto& c : cases) {
    Bytes out(8, 0);
    const Z80Decoded decoded = DecodeZ80Block(c.in, out);
    out.resize(decoded.Written);
    EXPECT_EQ(out, c.expected) << c.name;
    EXPECT_EQ(decoded.Overflow, c.overflow) << c.name;
  }
}

TEST(Z80SnapshotTest, Version1CompressedAndUncompressed) {
  Bytes compressed = Z80Header(0x8000, true);
  Append(compressed, Bytes{0xAA, 0xED, 0xED, 0x05, 0x42, 0xBB, 0x00, 0xED, 0xED, 0x00});
  const Loaded packed = Snapshot(compressed);
  EXPECT_TRUE(packed.Outcome.Loaded);
  EXPECT_TRUE(packed.Outcome.Messages.empty());
  EXPECT_EQ((*packed.Memory)[0x4000], 0xAA);
  EXPECT_EQ((*packed.Memory)[0x4005], 0x42);
  EXPECT_EQ((*packed.Memory)[0x4006], 0xBB);

  compressed.back() = 0x01;  // no end marker: reported, still loaded
  const Loaded unmarked = Snapshot(compressed);
  EXPECT_TRUE(unmarked.Outcome.Loaded);
  EXPECT_THAT(unmarked.AllMessages(), HasSubstr(kZ80EndMarkerMessage));
  EXPECT_EQ((*unmarked.Memory)[0x4005], 0x42);

  Bytes raw = Z80Header(0x8000, false);
  Bytes ram(49152, 0);
  ram[0x8000 - 0x4000] = 0x5C;
  ram.back() = 0x77;
  Append(raw, ram);
  const Loaded plain = Snapshot(raw);
  EXPECT_TRUE(plain.Outcome.Messages.empty());
  EXPECT_EQ((*plain.Memory)[0x8000], 0x5C);
  EXPECT_EQ((*plain.Memory)[0xFFFF], 0x77);
}

TEST(Z80SnapshotTest, Version2And3PagesGoWhereTheModelPutsThem) {
  const Bytes page4(16384, 4), page5(16384, 5), page8(16384, 8), page1(16384, 1);
  const struct {
    std::string name;
    int extendedLength, hardware, port;
    std::uint8_t at4000, at8000, atC000;
  } cases[] = {
      {"48K v2", 23, 0, 0, 8, 4, 5},
      {"48K v3", 54, 3, 0, 8, 4, 5},  // hardware 3 is a 48K model in version 3
      {"128K v2, bank 1 paged", 23, 3, 0x11, 8, 5, 4},
      {"128K v3, bank 2 paged", 55, 4, 0x02, 8, 5, 5},
  };
  for (const auto& c : cases) {
    Bytes file = Z80ExtendedHeader(c.extendedLength, c.hardware, c.port);
    AppendRawPage(file, 4, page4);
    AppendRawPage(file, 5, page5);
    AppendPackedPage(file, 8, PackedPage({}, 8));
    AppendRawPage(file, 3, Bytes(16384, 3));  // bank 0 of a 128K model: dropped
    const Loaded loaded = Snapshot(file);
    EXPECT_TRUE(loaded.Outcome.Loaded) << c.name;
    EXPECT_TRUE(loaded.Outcome.Messages.empty()) << c.name << loaded.AllMessages();
    EXPECT_EQ((*loaded.Memory)[0x4000], c.at4000) << c.name;
    EXPECT_EQ((*loaded.Memory)[0x8000], c.at8000) << c.name;
    EXPECT_EQ((*loaded.Memory)[0xFFFF], c.atC000) << c.name;
  }
}

TEST(Z80SnapshotTest, BrokenSnapshotsAreReported) {
  const auto withPage = [](std::initializer_list<std::uint8_t> tail) {
    Bytes file = Z80ExtendedHeader(23, 0, 0);
    file.insert(file.end(), tail);
    return file;
  };
  Bytes shortBlock = withPage({});
  AppendPackedPage(shortBlock, 4, Bytes{0xED, 0xED, 10, 1});
  Bytes longBlock = withPage({});
  Bytes overfull = PackedPage({1, 2, 3}, 9);
  Append(overfull, Bytes{0xED, 0xED, 9, 9});  // 9 bytes too many
  AppendPackedPage(longBlock, 4, overfull);
  Bytes truncatedRaw = withPage({0xFF, 0xFF, 4, 1, 2, 3});
  Bytes cutExtended = Z80ExtendedHeader(54, 0, 0);
  cutExtended.resize(cutExtended.size() - 9);
  const struct {
    std::string name;
    Bytes file;
    bool loaded;
    std::string message;
  } cases[] = {
      {"empty file", {}, false, "too short to be a Z80 snapshot"},
      {"header cut short", Bytes(20, 0), false, "too short"},
      {"bad extended length", Z80ExtendedHeader(30, 0, 0), false,
       "invalid extended header length of 001E bytes\r\n\r\nOnly valid V1, V2 or V3"},
      {"extended header cut short", cutExtended, false, "ends inside its extended header"},
      {"block shorter than a page", shortBlock, true, std::string(kZ80BlockErrorMessage)},
      {"block decoding past its page", longBlock, true, "decodes to more than 16384 bytes"},
      {"raw block cut short", truncatedRaw, false, "claims 16384 bytes but the file holds only 3"},
      {"block header cut short", withPage({0x10}), false, "inside the header of a memory block"},
      {"no memory blocks", withPage({}), false, "holds no memory"},
  };
  for (const auto& c : cases) {
    const Loaded loaded = Snapshot(c.file);
    EXPECT_EQ(loaded.Outcome.Loaded, c.loaded) << c.name;
    EXPECT_THAT(loaded.AllMessages(), HasSubstr(c.message)) << c.name;
  }
}

}  // namespace
}  // namespace trillix
