#pragma once
// The Special FX song in the player's data layout, before it becomes text (compiling) or
// bytes (playback). Each channel of a pattern is a stream of two-byte items (note or
// command, then frames or value) ended by $80; the drums are a separate stream of
// (drum, frames) items per pattern, with lists of their own.

#include <cstdint>
#include <vector>

namespace trillix {

class TSTSong;
struct TPattern;

namespace sfx {

inline constexpr std::uint8_t kEnd = 0x80;      // end of a channel part or drum pattern
inline constexpr std::uint8_t kSustain = 0x81;  // sustain item: $81, frames per decay step
inline constexpr std::uint8_t kRest = 0x82;     // mute the channel for the frames
inline constexpr std::uint8_t kHold = 0x83;     // keep the channel as it is for the frames
inline constexpr std::uint8_t kNoDrum = 0x85;   // a drum event without sound
inline constexpr int kHighestNote = 51;         // the frequency table's last note index
inline constexpr int kLongestPiece = 255;       // frames one item can carry

// One two-byte item: (note or $82/$83, frames), ($81, sustain) or (drum, frames).
struct Item {
  std::uint8_t code = 0;
  std::uint8_t value = 0;
  friend bool operator==(const Item&, const Item&) = default;
};
using Items = std::vector<Item>;

struct MelodyPattern {
  int number = 0;
  Items chan1, chan2;  // without the $80 that ends each
};

struct DrumPattern {
  int number = 0;
  Items events;  // without the $80
};

struct SongData {
  std::vector<std::uint8_t> melodyPositions;  // pattern number per song position
  std::vector<std::uint8_t> drumPositions;
  int loopStart = 0;                   // the list entry the continue word points at
  std::vector<MelodyPattern> melody;   // ascending pattern number
  std::vector<DrumPattern> drums;      // ascending pattern number
};

// Frames one row lasts: 21 - Tempo, with Tempo held in 1..20 so that a damaged file's
// tempo never makes a row empty or absurdly long.
int FramesPerRow(int tempo);

// The events of one channel (1 or 2) or of the drums of a pattern, over at least
// `leastRows` rows: a pattern of length 0 has no events, but the player must not walk its
// lists round and round with no time passing, so a song or a pattern played on its own
// keeps one silent row when nothing else would take any time.
Items ChannelItems(const TPattern& pattern, int channel, int transpose, int leastRows = 1);
Items DrumItems(const TPattern& pattern, int leastRows = 1);

// merge: write each group of equal patterns once (compiling) or every pattern of the
// layout as it is (playback). A loop start outside the layout continues at position 0.
SongData BuildSongData(const TSTSong& song, int transpose, bool merge);

}  // namespace sfx
}  // namespace trillix
