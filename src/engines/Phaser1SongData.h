#pragma once
// The song in the two-oscillator player's data format, before it becomes text (compiling)
// or bytes in an engine image (playback): the header, the instrument table, the position
// list and each pattern as a stream of row-block items.

#include <cstdint>
#include <vector>

#include "song/STSong.h"

namespace trillix {

// Pattern byte codes.
inline constexpr std::uint8_t kP1EndOfPattern = 0x00;
inline constexpr int kP1MaxDuration = 0x75;       // units one duration byte holds
inline constexpr std::uint8_t kP1DrumBase = 0x75;  // drum d (1..9) is $75 + d
inline constexpr std::uint8_t kP1NoteFlag = 0x80;
inline constexpr std::uint8_t kP1PhaseResetFlag = 0x40;
inline constexpr std::uint8_t kP1Stop = 0xBC;
inline constexpr std::uint8_t kP1SelectInstrument = 0xBD;
inline constexpr std::uint8_t kP1Unchanged = 0xBE;
inline constexpr int kP1Notes = 60;       // frequency table indexes 0..59 (C-1..B-5)
inline constexpr int kP1DrumCount = 9;
inline constexpr int kP1MaxPositions = 128;  // positions fit the one-byte position counter

// One item of a pattern's byte stream.
struct Phaser1Item {
  // FullDuration: a piece of 117 units split off a longer duration.
  enum Kind { Instrument, Note, Drum, Duration, FullDuration, End };
  Kind kind;
  std::uint8_t value;  // instrument: 2 x instrument number; durations: 1..117 units
};

// The bytes an instrument takes in the table: Multiple, Detune (low 14 bits), Phase.
struct Phaser1Instrument {
  std::uint8_t multiple = 1;
  std::uint16_t detune = 0;
  std::uint8_t phase = 0;
};

struct Phaser1Song {
  std::uint8_t loopStartTimesTwo = 0;  // the played loop start (TSTSong::PlayedLoopStart)
  std::uint8_t lengthTimesTwo = 0;     // 0 for 128 positions: the position byte wraps there too
  bool defaultInstrument = false;  // no row names an instrument: one fixed instrument
  std::vector<Phaser1Instrument> instruments;
  std::vector<std::uint8_t> positions;  // pattern number per song position
  struct Pattern {
    int number = 0;
    std::vector<Phaser1Item> items;  // ends with the End item
  };
  std::vector<Pattern> patterns;  // ascending pattern number
};

// Units per row of a pattern tempo: max(1, 17 - tempo).
int Phaser1UnitsPerRow(std::int64_t tempo);

// The frequency table index of a note value after transposition; kP1Notes for a rest
// (and for a note moved outside C-1..B-5, which becomes a rest); -1 for an empty cell or
// a value that is no note.
int Phaser1NoteIndex(std::uint8_t value, int transpose);

// The instrument table for instruments 0..highest (highest < 0: the fixed default).
std::vector<Phaser1Instrument> Phaser1Instruments(const TSTSong& song, int highest);

// Highest instrument a pattern's rows 1..Length name, -1 if none.
int HighestInstrumentIn(const TPattern& pattern);

// A pattern's byte stream.
std::vector<Phaser1Item> BuildPhaser1Pattern(const TPattern& pattern, int transpose);

// merge: merge equal patterns (compiling) or write every pattern of the layout (playback).
Phaser1Song BuildPhaser1Song(const TSTSong& song, int transpose, bool merge);

// The bytes of the song data laid out from `base` (the loaders write them there).
std::vector<std::uint8_t> Phaser1SongBytes(const Phaser1Song& song, std::uint16_t base);

}  // namespace trillix
