#pragma once
// The Savage song layout before it becomes text or bytes: per channel a position list and
// pattern streams of notes and commands, a drum list with its patterns, the channel
// headers, and the ornament table. The compiled text and the playback loader both write
// it, so the two can never disagree about a byte.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trillix {

class TSTSong;

// Stream commands the player reads.
namespace svg {
inline constexpr std::uint8_t kRest = 0x80;
inline constexpr std::uint8_t kGlissando = 0x81;
inline constexpr std::uint8_t kPatternEnd = 0x82;
inline constexpr std::uint8_t kSongEnd = 0x83;
inline constexpr std::uint8_t kSkew = 0x85;
inline constexpr std::uint8_t kPhase = 0x86;
inline constexpr std::uint8_t kSkewXor = 0x87;
inline constexpr std::uint8_t kArpeggio = 0xC0;    // + ornament 0..31
inline constexpr std::uint8_t kNoteLength = 0xDF;  // + length 1..32
inline constexpr int kLongestRun = 32;
inline constexpr int kOrnamentCount = 32;
inline constexpr std::uint8_t kOrnamentEnd = 0xFF;
inline constexpr std::uint8_t kNoArpeggio = 0x80;  // ornament 0: step 0, restart
inline constexpr std::uint8_t kDrumPatternEnd = 0x00;
inline constexpr int kHighestNote = 59;            // frequency table entries 0..59
// Position fields are bytes holding twice the position: 128 positions when looping, one
// fewer without, as the list then needs its extra end entry.
inline constexpr int kMaxPositionsLooping = 128;
inline constexpr int kMaxPositionsExiting = 127;
}  // namespace svg

// One entry of a channel pattern stream; its bytes and its line of text follow its kind.
struct SvgItem {
  enum class Kind { Tempo, FullRun, Note, LengthNote, Phase, Glissando, Skew, SkewXor, Arpeggio, End };
  Kind kind;
  std::uint8_t a = 0;  // the tempo, the note, the length byte or the command's value
  std::uint8_t b = 0;  // the note after a length byte
  std::vector<std::uint8_t> Bytes() const;
};

struct SavageSong {
  struct ChannelPattern {
    int number = 0;
    std::vector<SvgItem> items;  // tempo first, End last
  };
  struct DrumPattern {
    int number = 0;
    std::vector<std::uint8_t> bytes;  // ending with the end byte
  };
  // Header bytes: end position x 2 ($FF when the channels never end) and loop x 2.
  std::uint8_t channelEnd = 0;
  std::uint8_t drumEnd = 0;
  std::uint8_t loop = 0;
  bool loopAtEnd = true;
  // Pattern number per song position: channel 1, channel 2 and the drums.
  std::vector<std::uint8_t> positions[3];
  std::vector<ChannelPattern> channels[2];  // ascending pattern number
  std::vector<DrumPattern> drums;           // ascending pattern number
  // Ornaments 0..H: each one's offset in the ornament data and its bytes there.
  std::vector<std::uint8_t> ornamentOffsets;
  std::vector<std::vector<std::uint8_t>> ornaments;
  // Ornaments whose offset would pass a byte; their offset is 0 (no arpeggio) and their
  // bytes are left out.
  std::vector<int> unaddressableOrnaments;
};

struct SavageBuild {
  bool merge = true;     // compile: merge equal patterns; playback writes every pattern
  bool loopAtEnd = true;
  int transpose = 0;
};

SavageSong BuildSavageSong(const TSTSong& song, const SavageBuild& build);

// The channel stream of one pattern's channel (1 or 2), as written for both compile and
// playback.
struct TPattern;
struct TSvgPatternFx;
std::vector<SvgItem> SavageChannelStream(const TPattern& pattern, const TSvgPatternFx& fx, int channel,
                                         int transpose);
std::vector<std::uint8_t> SavageDrumStream(const TPattern& pattern);
// One pattern as a song of one position, with the song's ornaments up to the highest
// the pattern selects.
SavageSong BuildSavagePatternSong(const TPattern& pattern, const TSvgPatternFx& fx, const TSTSong& song);
// The tempo byte of a pattern: frames per row, at least 1.
std::uint8_t SavageTempoByte(std::int64_t tempo);

// Why a song cannot be compiled for Savage, or nullopt: more positions than the position
// bytes hold, or ornament data that one-byte offsets cannot address.
std::optional<std::string> SavageSongProblem(const TSTSong& song, bool loopAtEnd);

}  // namespace trillix
