// Feeds arbitrary bytes to the Z80 snapshot loader and its decompressor, then lets the
// Phaser1 converters read the memory from the places a snapshot's first bytes name: the
// converters must stay inside memory and the song whatever the data says.

#include <cstdint>
#include <memory>

#include "import/RipConvert.h"
#include "import/Z80Snapshot.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto memory = std::make_unique<trillix::SpectrumMemory>();
  static const auto song = std::make_unique<trillix::TSTSong>();
  memory->fill(0);
  const trillix::LoadOutcome outcome = trillix::LoadZ80Snapshot({data, size}, *memory);
  if (!outcome.Loaded || size < 4) return 0;
  const int address = data[size - 2] | (data[size - 1] << 8);
  for (trillix::RipKind kind : {trillix::RipKind::MusicBox, trillix::RipKind::Phaser1SynthLinear,
                                trillix::RipKind::Phaser1DigitalCompiled}) {
    trillix::ConvertRip(*memory, {address, kind}, 2 + data[0] % 125, *song);
  }
  return 0;
}
