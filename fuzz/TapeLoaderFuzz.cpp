// Feeds arbitrary bytes to the tape image loader, then searches and converts whatever
// it loaded, as the ripper does with a real file.

#include <cstdint>
#include <memory>

#include "import/RipConvert.h"
#include "import/TapeLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto memory = std::make_unique<trillix::SpectrumMemory>();
  static const auto song = std::make_unique<trillix::TSTSong>();
  memory->fill(0);
  const trillix::LoadOutcome outcome = trillix::LoadTapeImage({data, size}, *memory);
  if (!outcome.Loaded) return 0;
  for (const trillix::RipFind& find : trillix::DetectSongs(*memory, {})) {
    trillix::ConvertRip(*memory, find, 64, *song);
  }
  return 0;
}
