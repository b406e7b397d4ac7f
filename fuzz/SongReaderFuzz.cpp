// Feeds arbitrary bytes to the .kxsong reader. Whatever it accepts must save to a
// file that reads back to the same bytes.

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "song/STSong.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto song = std::make_unique<trillix::TSTSong>();
  static const auto again = std::make_unique<trillix::TSTSong>();
  if (!song->LoadFromBytes({data, size})) return 0;
  const std::vector<std::uint8_t> saved = song->SaveToBytes();
  if (!again->LoadFromBytes(saved) || again->SaveToBytes() != saved) std::abort();
  return 0;
}
