// Feeds arbitrary bytes to the Z80 snapshot loader and its decompressor, then searches
// the memory it loaded as the ripper does.

#include <cstdint>
#include <memory>

#include "import/RipperDetect.h"
#include "import/Z80Snapshot.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto memory = std::make_unique<trillix::SpectrumMemory>();
  memory->fill(0);
  if (trillix::LoadZ80Snapshot({data, size}, *memory).Loaded) trillix::DetectSongs(*memory, {});
  return 0;
}
