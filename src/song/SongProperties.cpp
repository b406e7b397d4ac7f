#include "song/SongProperties.h"

#include <algorithm>
#include <optional>

#include "song/SongTransforms.h"

namespace trillix {

namespace {

struct NoteScan {
  std::optional<std::uint8_t> lowest;
  std::optional<std::uint8_t> highest;
  bool rest = false;

  void Add(std::uint8_t value) {
    if (value == kNoteEmpty) return;
    if (value == kNoteRest) {
      rest = true;
      return;
    }
    if (!lowest || NoteStep(value) < NoteStep(*lowest)) lowest = value;
    if (!highest || NoteStep(value) > NoteStep(*highest)) highest = value;
  }

  ChannelNoteSpan Span() const {
    return {lowest ? NoteName(*lowest) : NoteName(rest ? kNoteRest : kNoteEmpty),
            highest ? NoteName(*highest) : NoteName(kNoteEmpty)};
  }
};

}  // namespace

SongProperties GetSongProperties(const TSTSong& song) {
  SongProperties properties;
  properties.UniquePatterns = static_cast<int>(PatternsInLayout(song).size());
  properties.LayoutLength = song.LayoutLength;
  for (int pattern = 0; pattern <= kMaxPatternNumber; ++pattern)
    properties.PatternsWithData += song.IsPatternEmpty(pattern) ? 0 : 1;

  NoteScan channel1;
  NoteScan channel2;
  const int used = std::clamp<int>(song.LayoutLength, 0, kLayoutSlots);
  for (int pos = 0; pos < used; ++pos) {
    const TPattern& p = song.Patterns[song.Layout[static_cast<std::size_t>(pos)]];
    for (int row = 1; row <= std::clamp<int>(p.Length, 0, kRowSlots); ++row) {
      channel1.Add(p.Chan1[row]);
      channel2.Add(p.Chan2[row]);
    }
  }
  properties.Channels = {channel1.Span(), channel2.Span()};
  if (used > 0 && !song.LoopStartInLayout()) {
    properties.LoopStartNote = "The loop start (" + std::to_string(song.LoopStart) +
                               ") lies outside the song layout; the song loops to position 0.";
  }
  return properties;
}

}  // namespace trillix
