// Feeds arbitrary text to the Vortex Tracker II module reader. Whatever it imports must
// be a song the editor can hold: patterns of 1..126 rows and a loop start inside the
// layout.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "import/VtiiModule.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto song = std::make_unique<trillix::TSTSong>();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!trillix::ImportVtiiModule(text, trillix::VtiiChannel::B, *song).Ok) return 0;
  for (int p = 0; p <= trillix::kMaxPatternNumber; ++p) {
    const int length = song->Patterns[static_cast<std::size_t>(p)].Length;
    if (length < 1 || length > trillix::kMaxPatternLength) std::abort();
  }
  if (song->LoopStart < 0 || song->LoopStart >= song->LayoutLength) std::abort();
  return 0;
}
