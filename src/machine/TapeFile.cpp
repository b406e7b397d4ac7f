#include "machine/TapeFile.h"

namespace trillix {

TapeParseResult ParseTap(std::span<const std::uint8_t> file) {
  TapeParseResult result;
  std::size_t at = 0;
  while (at < file.size()) {
    const std::size_t number = result.blocks.size() + 1;
    if (file.size() - at < 2) {
      result.error = "the tape ends inside the length of block " + std::to_string(number);
      return result;
    }
    const std::size_t length = file[at] | file[at + 1] << 8;
    at += 2;
    if (length > file.size() - at) {
      result.error = "block " + std::to_string(number) + " says it has " + std::to_string(length) +
                     " bytes but the tape ends after " + std::to_string(file.size() - at);
      return result;
    }
    result.blocks.push_back({std::vector<std::uint8_t>(file.begin() + at, file.begin() + at + length)});
    at += length;
  }
  if (result.blocks.empty()) result.error = "the tape holds no blocks";
  return result;
}

}  // namespace trillix
