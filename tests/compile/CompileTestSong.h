#pragma once
// A small song that every engine can play: two patterns over three positions, notes in
// the range every engine accepts, a rest and empty cells.

#include <memory>

#include "../engines/EngineTestSupport.h"
#include "song/STSong.h"

namespace trillix::test {

inline std::unique_ptr<TSTSong> CompileTestSong() {
  auto song = NewSong();
  song->Title = "Test Tune";
  song->Author = "Tester";
  SetPattern(*song, 0, 12, {{12, 24}, {14, 26}, {kNoteRest, kNoteEmpty}, {16, 28}});
  SetPattern(*song, 1, 13, {{19, 31}, {kNoteEmpty, kNoteEmpty}, {21, 33}});
  song->SetLayoutEntry(0, 0);
  song->SetLayoutEntry(1, 1);
  song->SetLayoutEntry(2, 0);
  song->LayoutLength = 3;
  song->LoopStart = 1;
  return song;
}

}  // namespace trillix::test
