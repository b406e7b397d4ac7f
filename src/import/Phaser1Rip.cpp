#include <algorithm>
#include <map>
#include <memory>
#include <numeric>
#include <vector>

#include "import/RipConvert.h"

namespace trillix {

namespace {

constexpr std::uint8_t kEnd = 0x00;
constexpr std::uint8_t kInstrument = 0xBD;
constexpr std::uint8_t kLoopPoint = 0xBF;
constexpr std::uint8_t kNoteBit = 0x80;
constexpr std::uint8_t kPhaseResetBit = 0x40;
constexpr std::uint8_t kFirstDrum = 0x76;
constexpr std::uint8_t kLastDrum = 0x7E;
constexpr std::uint8_t kLongestDuration = 117;
constexpr int kNoRunUnit = 9999;
constexpr int kMemoryEnd = 0x10000;
constexpr int kLongestRowUnit = 16;  // the lowest tempo's units per row
constexpr int kMostCompiledPositions = 128;

bool IsNote(std::uint8_t b) { return (b & kNoteBit) != 0; }
bool IsDrum(std::uint8_t b) { return b >= kFirstDrum && b <= kLastDrum; }

std::uint8_t Phaser1Note(std::uint8_t b) {
  const int s = b & 0x3F;
  if (s == 60) return kNoteRest;
  if (s == 62) return kNoteEmpty;
  return static_cast<std::uint8_t>(s >= 6 ? s - 6 : s + 101);
}

// The duration unit of the event data at address: the smallest positive total of
// durations between two note bytes (a drum counts one unit).
int TimeUnit(const SpectrumMemory& memory, int address) {
  int unit = kNoRunUnit;
  int run = 0;
  for (int a = address; a < kMemoryEnd && memory[static_cast<std::size_t>(a)] != kEnd; ++a) {
    const std::uint8_t b = memory[static_cast<std::size_t>(a)];
    if (b == kInstrument) {
      ++a;
    } else if (IsNote(b)) {
      if (run > 0 && run < unit) unit = run;
      run = 0;
    } else {
      run += b <= kLongestDuration ? b : 1;
    }
  }
  return unit;
}

int TempoForUnit(int unit) { return std::clamp(17 - unit, kMinTempo, kMaxTempo); }

int InstrumentsAt(const SpectrumMemory& memory, int address, int tableBytes, TSTSong& song) {
  const int count = std::min(tableBytes / 4, kP1InstrumentCount);
  for (int i = 0; i < count; ++i) {
    const int entry = address + 4 * i;
    TP1Instrument& instrument = song.P1Instruments[static_cast<std::size_t>(i)];
    instrument.Multiple = memory[static_cast<std::size_t>(entry & 0xFFFF)];
    instrument.Detune = MemoryWord(memory, entry + 1);
    instrument.Phase = memory[static_cast<std::size_t>((entry + 3) & 0xFFFF)];
  }
  return count;
}

// Reads Phaser1 events, one row's worth at a time.
class EventReader {
 public:
  EventReader(const SpectrumMemory& memory, int address) : memory_(memory), at_(address) {}

  bool AtEnd() const { return Peek() == kEnd; }

  // Consumes a loop point byte if one comes next.
  bool TakeLoopPoint() {
    if (Peek() != kLoopPoint) return false;
    ++at_;
    return true;
  }

  struct Event {
    int Units = 0;         // how long it lasts; a drum counts one unit
    bool Starts = false;   // it begins a row: it holds notes, an instrument or a drum
  };

  // Reads the rest of one event into the row: its notes unless a loop point began it, a
  // drum, a duration.
  Event ReadEvent(TPattern& pattern, int row, bool withNotes) {
    const int start = at_;
    if (withNotes) ReadNotes(pattern, row);
    Event event;
    if (IsDrum(Peek())) {
      pattern.Drum[row] = static_cast<std::uint8_t>(Next() + 11);
      event.Units = 1;
    }
    event.Starts = at_ != start;
    if (Peek() != kEnd && Peek() <= kLongestDuration) event.Units += Next();
    if (withNotes && at_ == start) ++at_;  // a byte no event uses (0x7F) is passed over
    return event;
  }

 private:
  std::uint8_t Peek() const { return at_ < kMemoryEnd ? memory_[static_cast<std::size_t>(at_)] : kEnd; }
  std::uint8_t Next() { return at_ < kMemoryEnd ? memory_[static_cast<std::size_t>(at_++)] : kEnd; }

  void ReadNotes(TPattern& pattern, int row) {
    if (Peek() == kInstrument) {
      ++at_;
      pattern.Chan2Aux[row] = static_cast<std::uint8_t>(Next() / 2);
    }
    if (!IsNote(Peek())) return;
    const std::uint8_t phaser = Next();
    pattern.Chan2[row] = Phaser1Note(phaser);
    pattern.Chan1Aux[row] = (phaser & kPhaseResetBit) != 0 ? 1 : kAuxEmpty;
    if (IsNote(Peek())) pattern.Chan1[row] = Phaser1Note(Next());
  }

  const SpectrumMemory& memory_;
  int at_;
};

// Turns durations in units into rows of `unit` units each; a remainder is carried to the
// next duration, so a long rest split into several duration bytes keeps its exact number
// of rows.
class RowClock {
 public:
  explicit RowClock(int unit) : unit_(unit) {}

  int Advance(int units) {
    carried_ += units;
    const int rows = carried_ / unit_;
    carried_ %= unit_;
    return rows;
  }

 private:
  int unit_;
  int carried_ = 0;
};

// How a compiled pattern's rows fall, in units: the greatest common divisor of the
// times its rows begin at (counted from its start), and how long it lasts.
struct PatternTiming {
  int RowStartsDivisor = 0;
  int Total = 0;
};

PatternTiming TimingAt(const SpectrumMemory& memory, int address) {
  PatternTiming timing;
  const auto scratch = std::make_unique<TPattern>();
  EventReader reader(memory, address);
  while (!reader.AtEnd()) {
    const bool loopPoint = reader.TakeLoopPoint();
    const EventReader::Event event = reader.ReadEvent(*scratch, 1, !loopPoint);
    if (event.Starts) timing.RowStartsDivisor = std::gcd(timing.RowStartsDivisor, timing.Total);
    timing.Total += event.Units;
  }
  return timing;
}

// The row lengths (in units) that fit a compiled pattern: every row begins on a multiple
// of them, the pattern lasts a whole number of them, at most 126 rows, and a tempo can
// give them (1..16 units per row), in ascending order. A pattern written by the compiler
// always fits the row length it was written with; so do the divisors of it that leave
// 126 rows at most, and its multiples when every row it holds begins on one.
std::vector<int> RowUnitsThatFit(const PatternTiming& timing) {
  const int common = std::gcd(timing.RowStartsDivisor, timing.Total);
  std::vector<int> units;
  for (int unit = 1; unit <= kLongestRowUnit; ++unit) {
    if (common % unit == 0 && timing.Total / unit <= kMaxPatternLength) units.push_back(unit);
  }
  return units;
}

// The row length that fits the most patterns of the song, the longest of those that fit
// as many. A pattern whose rows all begin on, say, every other row (a bass line) is read
// with it too, so a song keeps one row length where its patterns allow.
int SongRowUnit(const std::vector<std::vector<int>>& fitting) {
  std::map<int, int> fits;
  for (const std::vector<int>& units : fitting) {
    for (int unit : units) ++fits[unit];
  }
  int best = 0, bestFits = 0;
  for (const auto& [unit, count] : fits) {
    if (count >= bestFits) best = unit, bestFits = count;
  }
  return best;
}

}  // namespace

void ConvertLinearPhaser1(const SpectrumMemory& memory, int songAddress, int patternLength, TSTSong& song) {
  const int tableBytes = MemoryWord(memory, songAddress);
  InstrumentsAt(memory, songAddress + 2, tableBytes, song);
  const int events = (songAddress + 2 + 4 * (tableBytes / 4)) & 0xFFFF;
  const int unit = TimeUnit(memory, events);
  EventReader reader(memory, events);
  RowClock clock(unit);

  // Rows are counted through the whole song and cut into patterns afterwards; a loop
  // point starts a new pattern unless one has just begun.
  const int mostRows = kMaxRipPatterns * patternLength;
  int row = 0;
  while (!reader.AtEnd() && row < mostRows) {
    const bool loopPoint = reader.TakeLoopPoint();
    if (loopPoint) {
      row = (row + patternLength - 1) / patternLength * patternLength;
      if (row >= mostRows) break;
      song.LoopStart = row / patternLength;
    }
    TPattern& pattern = song.Patterns[static_cast<std::size_t>(row / patternLength)];
    row += clock.Advance(reader.ReadEvent(pattern, row % patternLength + 1, !loopPoint).Units);
  }
  row = std::min(row, mostRows);

  const int patterns = std::max((row + patternLength - 1) / patternLength, 1);
  for (int number = 0; number < patterns; ++number) {
    TPattern& pattern = song.Patterns[static_cast<std::size_t>(number)];
    pattern.Length = std::max(std::min(patternLength, row - number * patternLength), 1);
    pattern.Tempo = TempoForUnit(unit);
    song.SetLayoutEntry(number, static_cast<std::uint8_t>(number));
  }
  song.LoopStart = std::min(song.LoopStart, song.LayoutLength - 1);
}

void ConvertCompiledPhaser1(const SpectrumMemory& memory, int songAddress, TSTSong& song) {
  const auto byteAt = [&](int address) { return memory[static_cast<std::size_t>(address & 0xFFFF)]; };
  // The player counts positions twice over in a byte, which wraps to 0 at 128 positions.
  const int lengthByte = byteAt(songAddress + 1);
  const int positions = lengthByte == 0 ? kMostCompiledPositions : lengthByte / 2;
  const int tableBytes = MemoryWord(memory, songAddress + 2);
  InstrumentsAt(memory, songAddress + 4, tableBytes, song);
  const int positionList = songAddress + 4 + tableBytes;

  // Patterns are numbered by first appearance; equal addresses share one.
  std::map<int, int> patternOfAddress;
  std::vector<int> patternAddresses;
  for (int position = 0; position < positions; ++position) {
    const int address = MemoryWord(memory, positionList + 2 * position);
    auto [entry, isNew] = patternOfAddress.try_emplace(address, static_cast<int>(patternAddresses.size()));
    if (isNew) patternAddresses.push_back(address);
    song.SetLayoutEntry(position, static_cast<std::uint8_t>(entry->second));
  }

  // The data keeps no tempo, only durations in units: the row length is the one the
  // rows' starts and the pattern's length agree on.
  std::vector<std::vector<int>> fitting;
  for (int address : patternAddresses) fitting.push_back(RowUnitsThatFit(TimingAt(memory, address)));
  const int songUnit = SongRowUnit(fitting);

  for (std::size_t number = 0; number < patternAddresses.size(); ++number) {
    const std::vector<int>& units = fitting[number];
    const int address = patternAddresses[number];
    // Data no tempo can have written falls back on the shortest run between notes.
    const int unit = std::ranges::binary_search(units, songUnit) ? songUnit
                     : units.empty()                              ? TimeUnit(memory, address)
                                                                  : units.back();
    TPattern& pattern = song.Patterns[number];
    pattern.Tempo = TempoForUnit(unit);
    // Loop points only mark the linear format's loop; here they are passed over.
    EventReader reader(memory, address);
    RowClock clock(unit);
    int row = 1;
    while (!reader.AtEnd() && row <= kMaxPatternLength) {
      const bool loopPoint = reader.TakeLoopPoint();
      row += clock.Advance(reader.ReadEvent(pattern, row, !loopPoint).Units);
    }
    pattern.Length = std::clamp(row - 1, 1, kMaxPatternLength);
  }
  song.LoopStart = std::min(byteAt(songAddress) / 2, song.LayoutLength - 1);
}

}  // namespace trillix
