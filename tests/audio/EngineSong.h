#pragma once
// A short song of our own for a real engine: three positions of two-channel notes.
#include <memory>

#include "song/STSong.h"

namespace trillix {

inline std::unique_ptr<TSTSong> ThreePositionSong(std::string_view engine) {
  auto song = std::make_unique<TSTSong>();
  song->SetEngine(engine);
  const std::uint8_t melodies[3][4] = {{30, 34, 37, 42}, {32, 35, 39, 44}, {29, 33, 36, 41}};
  for (int p = 0; p < 3; ++p) {
    TPattern& pattern = song->Patterns[static_cast<std::size_t>(p)];
    pattern.Length = 8;
    pattern.Tempo = 12;
    for (int row = 1; row <= pattern.Length; ++row) {
      pattern.Chan1[row] = melodies[p][(row - 1) % 4];
      pattern.Chan2[row] = row % 2 == 1 ? static_cast<std::uint8_t>(melodies[p][0] - 12) : kNoteEmpty;
    }
    song->SetLayoutEntry(p, static_cast<std::uint8_t>(p));
  }
  song->LayoutLength = 3;
  song->LoopStart = 0;
  return song;
}

}  // namespace trillix
