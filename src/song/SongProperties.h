#pragma once
// Figures about a song, as the song information dialog and `trillix-cli info` report them.

#include <array>
#include <string>

#include "song/STSong.h"

namespace trillix {

struct ChannelNoteSpan {
  std::string Lowest;   // note name; "R--" when the channel holds only rests, "---" when empty
  std::string Highest;  // note name; "---" when the channel holds no note
};

struct SongProperties {
  int UniquePatterns = 0;    // distinct pattern numbers in the layout
  int LayoutLength = 0;
  int PatternsWithData = 0;  // patterns 0..126 that are not empty
  std::array<ChannelNoteSpan, 2> Channels;  // channel 1, channel 2
  // Empty, or a sentence saying that the loop start (from a damaged file) lies outside the
  // layout and the song loops to position 0 instead.
  std::string LoopStartNote;
};

// Notes are taken over rows 1..Length of the pattern at every layout position and
// compared by pitch.
SongProperties GetSongProperties(const TSTSong& song);

}  // namespace trillix
