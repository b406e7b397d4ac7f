#pragma once
// Z80 snapshots (.z80, versions 1, 2 and 3; 48K and 128K models): the RAM of the moment
// the snapshot was taken, with the 128K model's paged bank at 0xC000.

#include "import/SpectrumMemory.h"

namespace trillix {

inline constexpr std::string_view kZ80EndMarkerMessage =
    "Error in compressed Z80 file. Block end marker 0x00EDED00 is not present.";
inline constexpr std::string_view kZ80BlockErrorMessage = "Z80 block error";

// Decodes the snapshot run-length form (ED ED n b = n copies of b) into out, never
// writing past its end. Returns how many bytes were written; overflow is set when the
// input held more than fits.
struct Z80Decoded {
  std::size_t Written = 0;
  bool Overflow = false;
};
Z80Decoded DecodeZ80Block(std::span<const std::uint8_t> in, std::span<std::uint8_t> out);

// Loads the snapshot's memory. Damaged snapshots keep whatever decoded, with a message
// for each fault; Loaded is false only when no memory could be read at all.
LoadOutcome LoadZ80Snapshot(std::span<const std::uint8_t> file, SpectrumMemory& memory);

}  // namespace trillix
