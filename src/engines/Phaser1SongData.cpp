#include "engines/Phaser1SongData.h"

#include <algorithm>

#include "engines/EngineText.h"

namespace trillix {

namespace {

constexpr std::uint8_t kEmptyChannel = 62;  // becomes $BE, "leave the channel unchanged"
constexpr int kDrumCodeBase = 128;

void AppendDuration(std::vector<Phaser1Item>& items, std::int64_t units) {
  while (units > kP1MaxDuration) {
    items.push_back({Phaser1Item::FullDuration, static_cast<std::uint8_t>(kP1MaxDuration)});
    units -= kP1MaxDuration;
  }
  if (units > 0) items.push_back({Phaser1Item::Duration, static_cast<std::uint8_t>(units)});
}

// Drum 1..9 of a Drum cell, 0 for none (the editor's drums 10..13 included).
int DrumNumber(std::uint8_t drum) {
  const int k = (drum - kDrumCodeBase) & 0xFF;
  return k > kP1DrumCount ? 0 : k;
}

Phaser1Instrument InstrumentBytes(const TP1Instrument& instrument) {
  return {instrument.Multiple, static_cast<std::uint16_t>(instrument.Detune & 0x3FFF), instrument.Phase};
}

}  // namespace

int Phaser1UnitsPerRow(std::int64_t tempo) {
  // A damaged file's tempo counts as the nearest the editor allows, so a row never
  // asks for millions of units.
  return static_cast<int>(17 - std::clamp<std::int64_t>(tempo, kMinTempo, 16));
}

int Phaser1NoteIndex(std::uint8_t value, int transpose) {
  if (value == kNoteRest) return kP1Notes;
  if (value > 106) return -1;  // empty cell, or no note at all
  const int index = NoteStep(value) + transpose;
  // A note moved outside the table becomes a rest: its byte could otherwise land on the
  // stop, instrument or leave-unchanged codes.
  return index < 0 || index >= kP1Notes ? kP1Notes : index;
}

int HighestInstrumentIn(const TPattern& pattern) {
  int highest = -1;
  for (int row = 1; row <= std::clamp(pattern.Length, 0, kRowSlots); ++row)
    if (pattern.Chan2Aux[row] != kAuxEmpty) highest = std::max<int>(highest, pattern.Chan2Aux[row]);
  return highest;
}

std::vector<Phaser1Instrument> Phaser1Instruments(const TSTSong& song, int highest) {
  if (highest < 0) return {Phaser1Instrument{}};
  std::vector<Phaser1Instrument> table;
  for (int i = 0; i <= std::min(highest, kP1InstrumentCount - 1); ++i)
    table.push_back(InstrumentBytes(song.P1Instruments[static_cast<std::size_t>(i)]));
  return table;
}

std::vector<Phaser1Item> BuildPhaser1Pattern(const TPattern& pattern, int transpose) {
  std::vector<Phaser1Item> items;
  const int unitsPerRow = Phaser1UnitsPerRow(pattern.Tempo);
  std::int64_t pending = 0;
  for (int row = 1; row <= std::clamp(pattern.Length, 0, kRowSlots); ++row) {
    const int phaser = Phaser1NoteIndex(pattern.Chan2[row], transpose);
    const int plain = Phaser1NoteIndex(pattern.Chan1[row], transpose);
    const bool phaseReset = pattern.Chan1Aux[row] != kAuxEmpty;
    const bool instrument = pattern.Chan2Aux[row] != kAuxEmpty;
    const int drum = DrumNumber(pattern.Drum[row]);
    if (phaser < 0 && plain < 0 && !phaseReset && !instrument && drum == 0) {
      pending += unitsPerRow;
      continue;
    }
    AppendDuration(items, pending);
    pending = 0;
    if (instrument)
      items.push_back({Phaser1Item::Instrument, static_cast<std::uint8_t>(pattern.Chan2Aux[row] % 100 * 2)});
    const int phaserIndex = phaser < 0 ? kEmptyChannel : phaser;
    const std::uint8_t flags = phaseReset ? kP1NoteFlag | kP1PhaseResetFlag : kP1NoteFlag;
    items.push_back({Phaser1Item::Note, static_cast<std::uint8_t>(phaserIndex | flags)});
    if (plain >= 0) items.push_back({Phaser1Item::Note, static_cast<std::uint8_t>(plain | kP1NoteFlag)});
    if (drum != 0) {
      items.push_back({Phaser1Item::Drum, static_cast<std::uint8_t>(kP1DrumBase + drum)});
      pending += unitsPerRow - 1;  // the drum itself lasts about one unit
    } else {
      pending += unitsPerRow;
    }
  }
  AppendDuration(items, pending);
  items.push_back({Phaser1Item::End, kP1EndOfPattern});
  return items;
}

Phaser1Song BuildPhaser1Song(const TSTSong& song, int transpose, bool merge) {
  Phaser1Song built;
  built.loopStartTimesTwo = DataByte(std::int64_t{song.PlayedLoopStart()} * 2);
  built.lengthTimesTwo = DataByte(std::int64_t{song.LayoutLength} * 2);
  const int highest = song.HighestInstrumentUsed();
  built.defaultInstrument = highest < 0;
  built.instruments = Phaser1Instruments(song, highest);
  built.positions = merge ? MergeEqualPatterns(song, [&](int a, int b) {
    return song.PatternsEqual(a, b, true) && song.DrumsEqual(a, b);
  })
                          : SongLayout(song);
  for (std::uint8_t number : PatternsInLayout(built.positions))
    built.patterns.push_back({number, BuildPhaser1Pattern(song.Patterns[number], transpose)});
  return built;
}

std::vector<std::uint8_t> Phaser1SongBytes(const Phaser1Song& song, std::uint16_t base) {
  std::vector<std::uint8_t> bytes;
  const auto word = [&bytes](unsigned value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
  };
  bytes.push_back(song.loopStartTimesTwo);
  bytes.push_back(song.lengthTimesTwo);
  word(static_cast<unsigned>(4 * song.instruments.size()));
  for (const Phaser1Instrument& instrument : song.instruments) {
    bytes.push_back(instrument.multiple);
    word(instrument.detune);
    bytes.push_back(instrument.phase);
  }
  // Pattern addresses: after the position list, in ascending pattern number.
  std::vector<unsigned> address(kPatternSlots, 0);
  unsigned next = base + static_cast<unsigned>(bytes.size() + 2 * song.positions.size());
  for (const Phaser1Song::Pattern& pattern : song.patterns) {
    address[static_cast<std::size_t>(pattern.number)] = next;
    for (const Phaser1Item& item : pattern.items) next += item.kind == Phaser1Item::Instrument ? 2 : 1;
  }
  for (std::uint8_t number : song.positions) word(address[number]);
  for (const Phaser1Song::Pattern& pattern : song.patterns)
    for (const Phaser1Item& item : pattern.items) {
      if (item.kind == Phaser1Item::Instrument) bytes.push_back(kP1SelectInstrument);
      bytes.push_back(item.value);
    }
  return bytes;
}

}  // namespace trillix
