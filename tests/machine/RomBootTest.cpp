#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "machine/Rom48.h"
#include "machine/Machine48K.h"

namespace trillix {
namespace {

constexpr std::uint16_t kFrames = 0x5C78;     // the ROM's 3-byte frame counter
constexpr std::uint16_t kCharSet = 0x3D00;    // the ROM font, from character 32
constexpr std::uint16_t kBottomLine = 0x50E0; // screen bytes of text row 23, column 0

std::uint32_t FramesCounter(const TSpecEmu& emu) {
  return emu.Peek(kFrames) | emu.Peek(kFrames + 1) << 8 | emu.Peek(kFrames + 2) << 16;
}

// Whether the 8 pixel rows of a text cell show the ROM's glyph for `code`.
bool CellShows(const TSpecEmu& emu, int column, std::uint8_t code) {
  for (int row = 0; row < 8; ++row) {
    const std::uint8_t glyph = emu.Peek(static_cast<std::uint16_t>(kCharSet + (code - 32) * 8 + row));
    if (emu.Peek(static_cast<std::uint16_t>(kBottomLine + row * 256 + column)) != glyph) return false;
  }
  return true;
}

// A machine booted from reset with the real ROM.
void Boot(TSpecEmu& emu) {
  EngineImage image;
  const auto rom = Rom48();
  std::copy(rom.begin(), rom.end(), image.memory.begin());
  emu.LoadEngineImage(image, 0);
  emu.Regs().pc = 0;
  for (int frame = 0; frame < 250; ++frame) emu.Run(true);
}

// The real 48K ROM from reset: memory test, system set-up, the copyright message on the
// bottom line, then the editor's key-wait loop driven by the 50 Hz interrupt.
TEST(RomBoot, ReachesTheCopyrightMessageAndKeepsCountingFrames) {
  TSpecEmu emu;
  Boot(emu);

  const std::string message = "\x7F 1982 Sinclair Research Ltd";
  for (std::size_t i = 0; i < message.size(); ++i)
    EXPECT_TRUE(CellShows(emu, static_cast<int>(i), static_cast<std::uint8_t>(message[i])))
        << "column " << i;

  const std::uint32_t before = FramesCounter(emu);
  for (int frame = 0; frame < 50; ++frame) emu.Run(true);
  EXPECT_EQ(FramesCounter(emu) - before, 50u);
  EXPECT_EQ(emu.Regs().im, 1);
  EXPECT_TRUE(std::equal(Rom48().begin(), Rom48().end(), emu.Memory().begin()));  // intact
}

// BASIC's BEEP 1,0 through the ROM: the calculator turns the semitone into a frequency,
// BEEPER toggles the speaker. Middle C (261.63 Hz) for one second, in 3.5 MHz T-states.
TEST(RomBoot, BasicBeepPlaysMiddleCForOneSecond) {
  TSpecEmu emu;
  Boot(emu);
  const std::vector<std::uint8_t> program = {
      0x01, 0x01, 0x00,  // LD BC,1       duration
      0xCD, 0x2B, 0x2D,  // CALL STACK-BC
      0x01, 0x00, 0x00,  // LD BC,0       semitone
      0xCD, 0x2B, 0x2D,  // CALL STACK-BC
      0xCD, 0xF8, 0x03,  // CALL BEEP
      0x18, 0xFE,        // JR $
  };
  std::copy(program.begin(), program.end(), emu.Memory().begin() + 0x8000);
  emu.Regs().pc = 0x8000;

  std::vector<std::int64_t> rises;  // T-states of the speaker's rising edges
  std::int64_t now = 0;
  std::uint8_t level = emu.BeeperLevel();
  while (emu.Regs().pc != 0x800F && now < 2 * 3500000) {
    const std::int32_t before = emu.Regs().countdown;
    emu.Run(false);
    const std::int32_t after = emu.Regs().countdown;
    now += before - after + (after > before ? kTStatesPerFrame : 0);
    if (emu.BeeperLevel() != level && (level = emu.BeeperLevel()) == 159) rises.push_back(now);
  }
  ASSERT_EQ(emu.Regs().pc, 0x800F);
  ASSERT_GT(rises.size(), 100u);
  const double period = static_cast<double>(rises.back() - rises.front()) / (rises.size() - 1);
  EXPECT_NEAR(3500000.0 / period, 261.63, 261.63 * 0.005);
  EXPECT_NEAR(static_cast<double>(rises.size()) * period / 3500000.0, 1.0, 0.01);
}

}  // namespace
}  // namespace trillix
