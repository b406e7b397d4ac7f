#pragma once
// The song framework that The Music Box, The Music Studio and ROM Beep share: two header
// bytes (loop start and song length, both times two), a list of pattern addresses, one
// per song position, and patterns of a tempo byte, two bytes per row and an end marker.
// The player walks it with the same start code, NEXT_PATTERN and PLAYNOTE; the engines
// differ in the row bytes, the markers and the routine that sounds a row.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engines/Engine.h"
#include "engines/EngineText.h"

namespace trillix {

struct RowBytes {
  std::uint8_t chan1 = 1;
  std::uint8_t chan2 = 1;
};

// The engine-specific part of the framework's data and text.
struct PatternListFormat {
  // The pattern's first byte before it is cut to its low byte (DataByte): 64-bit, so a
  // damaged file's absurd tempo never overflows.
  std::int64_t (*tempoValue)(std::int64_t tempo);
  RowBytes (*rowBytes)(const TPattern& pattern, int row, int transpose);
  std::uint8_t endMarker;
  bool mergeComparesDrums;  // the merge test adds DrumsEqual

  // Text of the song data; each prefix is followed by its number (and comment).
  std::string_view headerPrefix;
  std::string_view listFirstPrefix;
  std::string_view listNextPrefix;
  std::string_view comment1;
  std::string_view comment2;
  std::string_view tempoPrefix;
  std::string_view rowPrefix;
  std::string_view endLine;
};

// The song in the framework's layout, the same bytes for the compiled text and for
// playback's memory.
struct PatternListSong {
  std::uint8_t loopStartTimesTwo = 0;  // the played loop start (TSTSong::PlayedLoopStart)
  std::uint8_t lengthTimesTwo = 0;
  std::vector<std::uint8_t> positions;  // pattern number per song position
  struct Pattern {
    int number = 0;
    std::uint8_t tempoByte = 0;
    std::vector<RowBytes> rows;  // none for a pattern of length 0: the player goes on
  };
  std::vector<Pattern> patterns;  // ascending pattern number
};

// merge: merge equal patterns (compiling) or write every pattern of the layout (playback).
PatternListSong BuildPatternListSong(const TSTSong& song, const PatternListFormat& format,
                                     int transpose, bool merge);

// An engine of this framework. The derived engine supplies its format, its player code
// and its frame details.
class TPatternListEngine : public TEngine {
 public:
  std::vector<PlayerMode> PlayerModes() const override;
  void EmitPlayer(LineList& lines, const EngineOptions& options) const override;
  void EmitTables(LineList& lines) const override;
  void EmitSongData(LineList& lines, const TSTSong& song,
                    const EngineOptions& options) const override;

  void EmitPlaybackSource(LineList& lines) const override;
  int TicksPerRow(int) const override { return 1; }
  void LoadSong(PlaybackTarget& target, const TSTSong& song, int startPosition) const override;
  void LoadPattern(PlaybackTarget& target, const TPattern& pattern, const TSvgPatternFx& fx,
                   const TSTSong& song) const override;

  virtual const PatternListFormat& Format() const = 0;

 protected:
  // The player after the header block. playback: the image's start-up (positions from
  // operands the loader writes, ExitOnKey, looping) instead of the compiled one.
  virtual void EmitPlayerCode(AsmWriter& asm_, const EngineOptions& options,
                              bool playback) const = 0;
  virtual std::string_view HeaderTitle() const = 0;
  virtual std::span<const std::string_view> Credits() const = 0;
  // The player reads the border colour from BORDER_COL.
  virtual bool UsesBorderEquate() const = 0;

  // Shared player parts.
  // The 24-byte start code: operands from MUSICDATA's header, PATTERN_PTR = 254.
  static void EmitStartCode(AsmWriter& asm_);
  // The image's start-up: the position, row and tempo come from operands; then rows are
  // played until a key is down. entry/exit wrap the play loop.
  static void EmitPlaybackStartUp(AsmWriter& asm_, std::span<const std::string_view> entry,
                                  std::span<const std::string_view> exit);
  // NEXT_PATTERN and the row fetch of PLAYNOTE: on return D = channel 1 byte,
  // E = channel 2 byte, NOTE_PTR stepped. endOfSong runs when the song ends without looping
  // (after the return address of NEXT_PATTERN's caller has been dropped).
  void EmitPositionWalk(AsmWriter& asm_, bool loopAtEnd,
                        std::span<const std::string_view> endOfSong) const;
  static void EmitVariables(AsmWriter& asm_);
  // Key test: Z set while no key is down.
  static void EmitKeyTest(AsmWriter& asm_);

  // How a compiled player is entered and left, which is all its player modes differ in.
  struct EntryLines {
    std::span<const std::string_view> start{};         // after the start code
    std::span<const std::string_view> keyLoop{};       // before the ExitOnKey loop
    std::span<const std::string_view> continuousLoop{};  // before the Continuous loop
    std::string_view nextRow{};                        // NEXTNOTE's first instruction
    std::span<const std::string_view> nextRowSave{};   // after it, before the row
    std::span<const std::string_view> exit{};          // every return to the caller
  };
  // START (start code, first row) and NEXTNOTE for the given player mode.
  static void EmitCompiledEntry(AsmWriter& asm_, PlayerMode mode, const EntryLines& lines);
};

}  // namespace trillix
