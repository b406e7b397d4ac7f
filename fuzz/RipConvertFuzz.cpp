// Puts arbitrary bytes into memory at 0x8000 and runs every converter on them as if a
// player had been found there: whatever the data says, the converters must stay inside
// memory and the song, and leave patterns the editor can hold.

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "import/RipConvert.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace trillix;
  static const auto memory = std::make_unique<SpectrumMemory>();
  static const auto song = std::make_unique<TSTSong>();
  if (size < 1) return 0;
  constexpr int kAt = 0x8000;
  memory->fill(0);
  CopyToMemory(*memory, kAt, {data + 1, size - 1});
  const int length = kMinRipPatternLength + data[0] % (kMaxPatternLength - 1);
  const auto check = [&] {
    for (int p = 0; p < song->LayoutLength; ++p) {
      const int length = song->Patterns[song->Layout[static_cast<std::size_t>(p)]].Length;
      if (length < 1 || length > kMaxPatternLength) std::abort();
    }
    if (song->LoopStart < 0 || song->LoopStart >= song->LayoutLength) std::abort();
  };
  song->Clear();
  ConvertMusicBox(*memory, kAt, length, *song);
  check();
  song->Clear();
  ConvertLinearPhaser1(*memory, kAt, length, *song);
  check();
  song->Clear();
  ConvertCompiledPhaser1(*memory, kAt, *song);
  check();
  return 0;
}
