#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "EmuTestUtil.h"
#include "machine/Machine48K.h"

namespace trillix {
namespace {

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

TEST(WavCapture, HeaderSizesAndSamplesAfterWholeFrames) {
  struct Case {
    int frames;
    std::uint32_t dataBytes;
  };
  for (const Case c : {Case{0, 0}, Case{1, 882}, Case{50, 44100}}) {
    const std::string path = ::testing::TempDir() + "capture.wav";
    TSpecEmu emu;
    emu.SetVolume(10);  // not applied to the capture
    ASSERT_TRUE(emu.StartWavCapture(path));
    EXPECT_TRUE(emu.WavCaptureActive());
    EXPECT_EQ(emu.WavCaptureFileName(), path);
    testing::LoadProgram(emu, {0x3E, 0x10, 0xD3, 0xFE, 0x18, 0xFE});
    for (int f = 0; f < c.frames; ++f) emu.Run(true);
    EXPECT_EQ(emu.WavBytesWritten(), c.dataBytes);
    ASSERT_TRUE(emu.FinishWavCapture());
    EXPECT_FALSE(emu.WavCaptureActive());

    const auto file = ReadFile(path);
    ASSERT_EQ(file.size(), 44 + c.dataBytes);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "RIFF");
    EXPECT_EQ(U32(file, 4), c.dataBytes + 36);
    EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 16), "WAVEfmt ");
    const std::vector<std::uint8_t> format(file.begin() + 16, file.begin() + 36);
    EXPECT_EQ(format, (std::vector<std::uint8_t>{16, 0, 0, 0, 1, 0, 1, 0, 0x44, 0xAC, 0, 0,
                                                 0x44, 0xAC, 0, 0, 1, 0, 8, 0}));
    EXPECT_EQ(std::string(file.begin() + 36, file.begin() + 40), "data");
    EXPECT_EQ(U32(file, 40), c.dataBytes);
    if (c.frames > 1) {
      EXPECT_EQ(file[44], 128 + 72);       // high from T-state 7
      EXPECT_EQ(file[44 + 882], 207);      // whole frames high, whatever the volume
    }
  }
}

TEST(WavCapture, PlaceholdersUntilFinishedAndFinishOnDestruction) {
  const std::string path = ::testing::TempDir() + "capture_open.wav";
  {
    TSpecEmu emu;
    ASSERT_TRUE(emu.StartWavCapture(path));
    emu.Run(true);
    auto file = ReadFile(path);
    ASSERT_GE(file.size(), 44u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 16), "RIFFxxxxWAVEfmt ");
    EXPECT_EQ(std::string(file.begin() + 36, file.begin() + 44), "dataxxxx");
  }
  const auto file = ReadFile(path);
  ASSERT_EQ(file.size(), 44u + 882);
  EXPECT_EQ(U32(file, 4), 882u + 36);
  EXPECT_EQ(U32(file, 40), 882u);
}

TEST(WavCapture, RestartClosesTheFirstFileAndBadOrEmptyNamesSwitchCaptureOff) {
  const std::string first = ::testing::TempDir() + "capture_first.wav";
  TSpecEmu emu;
  ASSERT_TRUE(emu.StartWavCapture(first));
  emu.Run(true);
  EXPECT_FALSE(emu.StartWavCapture(::testing::TempDir() + "no/such/dir/x.wav"));
  EXPECT_FALSE(emu.WavCaptureActive());
  EXPECT_EQ(emu.WavCaptureFileName(), "");
  EXPECT_EQ(U32(ReadFile(first), 40), 882u);  // the first capture was finished

  ASSERT_TRUE(emu.StartWavCapture(first));
  EXPECT_FALSE(emu.StartWavCapture(""));
  EXPECT_FALSE(emu.WavCaptureActive());
  EXPECT_EQ(ReadFile(first).size(), 44u);
}

}  // namespace
}  // namespace trillix
