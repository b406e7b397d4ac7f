#include <gtest/gtest.h>

#include <string>

#include "emulator/Rom48.h"
#include "emulator/SpecEmu.h"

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

// The real 48K ROM from reset: memory test, system set-up, the copyright message on the
// bottom line, then the editor's key-wait loop driven by the 50 Hz interrupt.
TEST(RomBoot, ReachesTheCopyrightMessageAndKeepsCountingFrames) {
  EngineImage image;
  const auto rom = Rom48();
  std::copy(rom.begin(), rom.end(), image.memory.begin());
  TSpecEmu emu;
  emu.LoadEngineImage(image, 0);
  emu.Regs().pc = 0;
  for (int frame = 0; frame < 250; ++frame) emu.Run(true);

  const std::string message = "\x7F 1982 Sinclair Research Ltd";
  for (std::size_t i = 0; i < message.size(); ++i)
    EXPECT_TRUE(CellShows(emu, static_cast<int>(i), static_cast<std::uint8_t>(message[i])))
        << "column " << i;

  const std::uint32_t before = FramesCounter(emu);
  for (int frame = 0; frame < 50; ++frame) emu.Run(true);
  EXPECT_EQ(FramesCounter(emu) - before, 50u);
  EXPECT_EQ(emu.Regs().im, 1);
  EXPECT_TRUE(std::equal(rom.begin(), rom.end(), emu.Memory().begin()));  // ROM intact
}

}  // namespace
}  // namespace trillix
