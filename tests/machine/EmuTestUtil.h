#pragma once
#include <cstdint>
#include <vector>

#include "machine/Machine48K.h"

namespace trillix::testing {

inline constexpr std::uint16_t kProgramStart = 0x8000;

// Puts a hand-assembled program at 0x8000 and points PC at it, SP at 0x7FF0.
inline void LoadProgram(TSpecEmu& emu, const std::vector<std::uint8_t>& program,
                        std::uint16_t origin = kProgramStart) {
  for (std::size_t i = 0; i < program.size(); ++i)
    emu.Poke(static_cast<std::uint16_t>(origin + i), program[i]);
  emu.Regs().pc = origin;
  emu.Regs().sp = 0x7FF0;
}

}  // namespace trillix::testing
