#pragma once
// Reads a .tap image back block by block, for checking what the writers produced.

#include <cstdint>
#include <span>
#include <vector>

#include "compile/TapeImage.h"

namespace trillix::test {

struct TapeBlock {
  std::uint8_t Flag = 0;
  std::vector<std::uint8_t> Body;  // without flag and checksum
  bool ChecksumOk = false;
};

// The blocks up to the first that is cut short or shorter than flag + checksum; wellFormed
// tells whether the whole image was read.
inline std::vector<TapeBlock> ReadTapeBlocks(std::span<const std::uint8_t> tape, bool* wellFormed = nullptr) {
  std::vector<TapeBlock> blocks;
  std::size_t at = 0;
  bool ok = true;
  while (at < tape.size()) {
    if (tape.size() - at < 2) { ok = false; break; }
    const std::size_t length = tape[at] | (tape[at + 1] << 8);
    at += 2;
    if (length < 2 || tape.size() - at < length) { ok = false; break; }
    const auto block = tape.subspan(at, length);
    blocks.push_back({block.front(), {block.begin() + 1, block.end() - 1}, TapeChecksum(block) == 0});
    at += length;
  }
  if (wellFormed != nullptr) *wellFormed = ok;
  return blocks;
}

inline std::uint16_t Word(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

}  // namespace trillix::test
