#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace trillix {

// A hook that fires only while IX holds a given value (for players that run the same
// code for several channels and should report only one of them).
struct IndexedHook {
  std::uint16_t address = 0;
  std::uint16_t requiredIx = 0;
};

// A 64 KB memory image holding the ROM and an engine's player, plus its event points.
struct EngineImage {
  std::array<std::uint8_t, 0x10000> memory{};
  std::vector<std::uint16_t> patternStartHooks;  // fire OnPatternStart before these PCs
  std::vector<IndexedHook> patternStartHooksIfIx;  // the same, only while IX matches
  std::vector<std::uint16_t> tickHooks;          // fire OnTick before these PCs
  // Before these PCs, with a start position s >= 1, the channel record at IX gets the
  // position s: IX+0 = mem[DE-1+2s], IX+1 = mem[DE+2s], IX+4 = 2s.
  std::vector<std::uint16_t> channelStartHooks;
};

}  // namespace trillix
