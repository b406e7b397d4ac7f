// Puts arbitrary bytes into memory at 0x8000 and converts them as a kind the ripper finds,
// as if its player had been found there: whatever the data says, the readers must stay
// inside memory and the song, and leave a song the editor saves and loads whole.

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>

#include "import/RipConvert.h"

namespace {

using namespace trillix;

// The kinds in the order an input's first byte chooses them (scripts/fuzz.sh seeds each
// engine's song data under its kind's number).
constexpr RipKind kKinds[] = {
    RipKind::MusicBox,          RipKind::Phaser1DigitalLinear, RipKind::Phaser1SynthLinear,
    RipKind::Phaser1DigitalCompiled, RipKind::Phaser1SynthCompiled, RipKind::SpecialFxCompiled,
    RipKind::MusicBoxCompiled,  RipKind::MusicStudioCompiled,  RipKind::SavageCompiled,
    RipKind::RomBeepCompiled,
};

void CheckEditable(TSTSong& song) {
  if (song.LayoutLength < 1 || song.LayoutLength > kLayoutSlots) std::abort();
  if (song.LoopStart < 0 || song.LoopStart >= song.LayoutLength) std::abort();
  for (int p = 0; p < song.LayoutLength; ++p) {
    const int length = song.Patterns[song.Layout[static_cast<std::size_t>(p)]].Length;
    if (length < 0 || length > kMaxPatternLength) std::abort();
  }
  static const auto reloaded = std::make_unique<TSTSong>();
  bool damaged = false;
  if (!reloaded->LoadFromBytes(song.SaveToBytes(), &damaged) || damaged) std::abort();
}

}  // namespace

// The first byte chooses the kind, the second the pattern length for players without a
// layout; the rest is the data at 0x8000.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto memory = std::make_unique<SpectrumMemory>();
  static const auto song = std::make_unique<TSTSong>();
  if (size < 2) return 0;
  constexpr int kAt = 0x8000;
  memory->fill(0);
  CopyToMemory(*memory, kAt, {data + 2, size - 2});
  const RipKind kind = kKinds[data[0] % std::size(kKinds)];
  const int length = kMinRipPatternLength + data[1] % (kMaxPatternLength - 1);
  song->Clear();
  if (ConvertRip(*memory, {kAt, kind}, length, *song)) CheckEditable(*song);
  return 0;
}
