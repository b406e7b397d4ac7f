#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace trillix {

// One block of a .tap file as it is recorded on tape: flag byte, data, checksum byte.
struct TapeBlock {
  std::vector<std::uint8_t> bytes;
};

struct TapeParseResult {
  std::vector<TapeBlock> blocks;
  std::string error;  // empty when the whole file was read
};

// Splits a .tap file (each block preceded by its 16-bit little-endian length) into its
// blocks. A length running past the end of the file is an error; an empty file has no
// blocks and is an error too.
TapeParseResult ParseTap(std::span<const std::uint8_t> file);

}  // namespace trillix
