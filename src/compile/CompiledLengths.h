#pragma once
// The song information's "Compiled Song Length (including player)": for each engine with
// a size trial, the bytes the song takes assembled with the player in a fixed form
// (address 32768, no transposition, looping, exit on a key). Assembled in memory.

#include <cstddef>
#include <string_view>
#include <vector>

namespace trillix {

class TSTSong;

struct CompiledLength {
  std::string_view EngineId;
  std::string_view EngineName;
  std::size_t Bytes = 0;  // 0 for an empty layout, a song the engine refuses, or a failed assembly
};

// One entry per engine that exists and has a size trial, in the compile dialog's order.
std::vector<CompiledLength> CompiledLengths(const TSTSong& song);

}  // namespace trillix
