#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "EmuTestUtil.h"
#include "machine/BeeperSampler.h"
#include "machine/Machine48K.h"

namespace trillix {
namespace {

using testing::LoadProgram;

// High counts of the first windows after the given edges (position, level), closing
// the block at `length`.
std::vector<int> Counts(const std::vector<std::pair<int, bool>>& edges, int length, int windows) {
  BeeperSampler sampler;
  for (auto [position, high] : edges) sampler.SetLevel(position, high);
  const auto& counts = sampler.FinishBlock(length);
  return std::vector<int>(counts.begin(), counts.begin() + windows);
}

TEST(BeeperSampler, CountsHighTStatesPerWindow) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, bool>> edges;
    int length;
    std::vector<int> counts;
  };
  const std::vector<Case> cases = {
      {"silence", {}, 69888, {0, 0, 0}},
      {"inside one window", {{10, true}, {30, false}}, 69888, {20, 0, 0}},
      {"across a boundary", {{40, true}, {120, false}}, 69888, {39, 41, 0}},
      {"whole windows", {{79, true}, {237, false}}, 69888, {0, 79, 79, 0}},
      {"repeated level is no edge", {{0, true}, {50, true}, {60, false}}, 69888, {60, 0}},
      {"still high at the end", {{100, true}}, 69888, {0, 58, 79}},
      {"block ended early stays low after", {{0, true}}, 100, {79, 21, 0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Counts(c.edges, c.length, static_cast<int>(c.counts.size())), c.counts) << c.name;
}

TEST(BeeperSampler, LastWindowEndsAt69678AndHighCarriesIntoNextBlock) {
  BeeperSampler sampler;
  sampler.SetLevel(69560, true);
  const auto first = sampler.FinishBlock(69900);
  EXPECT_EQ(first[880], 39);
  EXPECT_EQ(first[881], 79);  // T-states 69678 on are not sampled
  const auto& second = sampler.FinishBlock(69888);
  EXPECT_EQ(second[0], 79);
  EXPECT_EQ(second[881], 79);
}

// LD A,10h; OUT (0FEh),A; JR $ : the speaker goes high at T-state 7 and stays high.
const std::vector<std::uint8_t> kSpeakerOn = {0x3E, 0x10, 0xD3, 0xFE, 0x18, 0xFE};

TEST(SpecEmuBeeper, SpeakerHeldHighGives207ScaledByVolume) {
  struct Case {
    int volume;
    bool capture;
    int first;   // the sample in which the speaker went high
    int steady;  // every later one
  };
  const std::vector<Case> cases = {
      {100, false, 128 + 72, 207},
      {50, false, 128 + 36, 168},  // 39.5 rounds to the even 40
      {0, false, 128, 128},
      {50, true, 128 + 72, 207},  // capture ignores the volume
  };
  const std::string wav = ::testing::TempDir() + "beeper_volume.wav";
  for (const auto& c : cases) {
    TSpecEmu emu;
    emu.SetVolume(c.volume);
    if (c.capture) {
      ASSERT_TRUE(emu.StartWavCapture(wav));
    }
    LoadProgram(emu, kSpeakerOn);
    emu.Run(true);
    EXPECT_EQ(emu.LastFrame()[0], c.first) << c.volume;
    EXPECT_EQ(emu.LastFrame()[1], c.steady) << c.volume;
    emu.Run(true);
    EXPECT_EQ(emu.LastFrame()[0], c.steady) << c.volume;
    EXPECT_EQ(emu.LastFrame()[881], c.steady) << c.volume;
  }
}

TEST(SpecEmuBeeper, VolumeOutside0To100IsIgnored) {
  TSpecEmu emu;
  EXPECT_EQ(emu.Volume(), 100);
  for (int bad : {101, -1, 1000}) {
    emu.SetVolume(37);
    emu.SetVolume(bad);
    EXPECT_EQ(emu.Volume(), 37) << bad;
  }
}

TEST(SpecEmuBeeper, OnlyEvenPortsDriveTheSpeaker) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> program;
    std::uint8_t level;
  };
  const std::vector<Case> cases = {
      {"OUT (0FEh),A with 10h", {0x3E, 0x10, 0xD3, 0xFE}, 159},
      {"OUT (0FFh),A", {0x3E, 0x10, 0xD3, 0xFF}, 128},
      {"OUT (01h),A", {0x3E, 0x10, 0xD3, 0x01}, 128},
      {"any even port", {0x3E, 0x10, 0xD3, 0x00}, 159},
      {"EAR bit clear, MIC and border set", {0x3E, 0x0F, 0xD3, 0xFE}, 128},
      {"OUT (C),r to 12FEh", {0x01, 0xFE, 0x12, 0x16, 0x10, 0xED, 0x51}, 159},
      {"OUT (C),r to 12FDh", {0x01, 0xFD, 0x12, 0x16, 0x10, 0xED, 0x51}, 128},
      {"OUTI from memory", {0x21, 0x00, 0x90, 0x01, 0xFE, 0x02, 0xED, 0xA3}, 159},
  };
  for (const auto& c : cases) {
    TSpecEmu emu;
    emu.Poke(0x9000, 0x10);
    LoadProgram(emu, c.program);
    while (emu.Regs().pc < testing::kProgramStart + c.program.size()) emu.Run(false);
    EXPECT_EQ(emu.BeeperLevel(), c.level) << c.name;
  }
}

TEST(SpecEmuBeeper, InputReadsFFAndKeepsFlags) {
  TSpecEmu emu;
  LoadProgram(emu, {0x3E, 0x10,   // LD A,10h
                    0xD3, 0xFE,   // OUT (0FEh),A
                    0x37,         // SCF
                    0xDB, 0xFE,   // IN A,(0FEh)
                    0x47,         // LD B,A
                    0xED, 0x78}); // IN A,(C)  (flags from the value)
  for (int i = 0; i < 3; ++i) emu.Run(false);
  const std::uint8_t flags = emu.Regs().f;
  emu.Run(false);
  EXPECT_EQ(emu.Regs().a, 0xFF);
  EXPECT_EQ(emu.Regs().f, flags);
  emu.Run(false);
  emu.Run(false);
  EXPECT_EQ(emu.Regs().a, 0xFF);
}

// A speaker toggled every 395 T-states (5 windows) from T-state 7 on: runs of four 207s
// and four 128s, with one intermediate sample at each switch.
TEST(SpecEmuBeeper, SquareWaveOf395TStates) {
  TSpecEmu emu;
  LoadProgram(emu, {0x3E, 0x10,        //        LD A,10h        7
                    0xD3, 0xFE,        // loop:  OUT (0FEh),A   11
                    0xEE, 0x10,        //        XOR 10h         7
                    0x06, 27,          //        LD B,27         7
                    0x10, 0xFE,        // wait:  DJNZ wait       26×13 + 8
                    0x00, 0x00, 0x00,  //        NOP ×3         12
                    0x18, 0xF3});      //        JR loop        12
  emu.Run(true);
  const auto frame = emu.LastFrame();
  for (int i = 0; i < 880; ++i) {
    int high = 0;
    for (int t = i * 79; t < i * 79 + 79; ++t) high += (t >= 7 && (t - 7) / 395 % 2 == 0);
    ASSERT_EQ(frame[i], 128 + high) << "sample " << i;
  }
  EXPECT_EQ(frame[0], 128 + 72);
  EXPECT_EQ(frame[5], 128 + 7);
}

TEST(SpecEmuBeeper, ClearSampleBufferRestartsTheBlockAndLeavesTheRestSilent) {
  TSpecEmu emu;
  LoadProgram(emu, kSpeakerOn);
  for (int i = 0; i < 3; ++i) emu.Run(false);  // high from T-state 7, now at T-state 30
  emu.Regs().countdown = 790;  // ten more windows' worth of T-states in this frame
  emu.ClearSampleBuffer();
  emu.Run(true);
  const auto frame = emu.LastFrame();
  // From the clear on the speaker is high: 792 T-states (66 JRs) sampled from position 0.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(frame[i], 207) << i;
  EXPECT_EQ(frame[10], 128 + 2);
  EXPECT_EQ(frame[11], 128);
  EXPECT_EQ(frame[881], 128);
}

TEST(SpecEmuBeeper, FramesGoToTheSinkUnlessCapturing) {
  TSpecEmu emu;
  std::vector<std::vector<std::uint8_t>> received;
  emu.SetFrameSink([&](FrameSamples s) { received.emplace_back(s.begin(), s.end()); });
  LoadProgram(emu, kSpeakerOn);
  emu.Run(true);
  emu.Run(true);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[1], std::vector<std::uint8_t>(882, 207));
  ASSERT_TRUE(emu.StartWavCapture(::testing::TempDir() + "beeper_sink.wav"));
  emu.Run(true);
  EXPECT_EQ(received.size(), 2u);
  EXPECT_TRUE(emu.FinishWavCapture());
  emu.Run(true);
  EXPECT_EQ(received.size(), 3u);
}

}  // namespace
}  // namespace trillix
