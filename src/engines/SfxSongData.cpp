#include "engines/SfxSongData.h"

#include <algorithm>

#include "engines/EngineText.h"
#include "song/STSong.h"

namespace trillix::sfx {

namespace {

constexpr std::uint8_t kFirstDrum = kDrumBase + 1;  // drums 1..5 have sounds ($81..$85)

// A note code as the player reads it: a note transposed, or a rest when it leaves the
// frequency table. Any other value that is not a command of its own (a damaged cell)
// also becomes a rest, so it can never be read as an end or sustain item.
std::uint8_t EventCode(std::uint8_t code, int transpose) {
  if (code < 0x80) {
    const int note = code + transpose;
    return note >= 0 && note <= kHighestNote ? static_cast<std::uint8_t>(note) : kRest;
  }
  return code == kHold ? kHold : kRest;
}

// Appends (code, frames) in pieces of at most 255 frames; nothing for 0 frames.
void AppendEvent(Items& items, std::uint8_t code, int frames) {
  for (; frames >= kLongestPiece + 1; frames -= kLongestPiece)
    items.push_back({code, static_cast<std::uint8_t>(kLongestPiece)});
  if (frames > 0) items.push_back({code, static_cast<std::uint8_t>(frames)});
}

int RowCount(const TPattern& pattern, int leastRows) {
  return std::clamp(pattern.Length, leastRows, kRowSlots);
}

std::vector<std::uint8_t> Positions(const TSTSong& song, bool merge, const PatternEquality& equal) {
  return merge ? MergeEqualPatterns(song, equal) : SongLayout(song);
}

}  // namespace

int FramesPerRow(int tempo) { return 21 - std::clamp(tempo, kMinTempo, kMaxTempo); }

Items ChannelItems(const TPattern& pattern, int channel, int transpose, int leastRows) {
  const auto& notes = channel == 1 ? pattern.Chan1 : pattern.Chan2;
  const auto& aux = channel == 1 ? pattern.Chan1Aux : pattern.Chan2Aux;
  const int frames = FramesPerRow(pattern.Tempo);
  Items items;
  std::uint8_t current = kHold;
  int pending = 0;
  for (int row = 1; row <= RowCount(pattern, leastRows); ++row) {
    if (notes[row] == kNoteEmpty) {
      pending += frames;
    } else {
      AppendEvent(items, EventCode(current, transpose), pending);
      current = notes[row];
      pending = frames;
    }
    if (aux[row] != kAuxEmpty) items.push_back({kSustain, aux[row]});
  }
  AppendEvent(items, EventCode(current, transpose), pending);
  return items;
}

Items DrumItems(const TPattern& pattern, int leastRows) {
  const int frames = FramesPerRow(pattern.Tempo);
  Items items;
  std::uint8_t current = kNoDrum;
  int pending = 0;
  for (int row = 1; row <= RowCount(pattern, leastRows); ++row) {
    const std::uint8_t drum = pattern.Drum[row];
    if (drum >= kFirstDrum && drum <= kNoDrum) {
      AppendEvent(items, current, pending);
      current = drum;
      pending = frames;
    } else {
      pending += frames;
    }
  }
  AppendEvent(items, current, pending);
  return items;
}

SongData BuildSongData(const TSTSong& song, int transpose, bool merge) {
  SongData data;
  data.melodyPositions =
      Positions(song, merge, [&](int a, int b) { return song.PatternsEqual(a, b, true); });
  data.drumPositions = Positions(song, merge, [&](int a, int b) { return song.DrumsEqual(a, b); });
  const int length = static_cast<int>(data.melodyPositions.size());
  data.loopStart = song.LoopStart > 0 && song.LoopStart < length ? song.LoopStart : 0;
  const auto playsRows = [&](std::uint8_t number) { return song.Patterns[number].Length > 0; };
  const int leastRows = std::any_of(data.melodyPositions.begin(), data.melodyPositions.end(), playsRows) ? 0 : 1;
  for (std::uint8_t number : PatternsInLayout(data.melodyPositions)) {
    const TPattern& pattern = song.Patterns[number];
    data.melody.push_back({number, ChannelItems(pattern, 1, transpose, leastRows),
                           ChannelItems(pattern, 2, transpose, leastRows)});
  }
  for (std::uint8_t number : PatternsInLayout(data.drumPositions))
    data.drums.push_back({number, DrumItems(song.Patterns[number], leastRows)});
  return data;
}

}  // namespace trillix::sfx
