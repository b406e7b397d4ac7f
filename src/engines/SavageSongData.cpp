/*
 * Turns a song's patterns into the data of a Savage player: position lists, channel streams, drum
 * streams and an ornament table. Both channels and the drums get a position list of their own, and
 * just the patterns named in that list are encoded. Channel rows pass through a run-length step
 * that yields SvgItem entries, which become bytes when Bytes() is called, while drums are packed
 * into bytes at once. The same encoders serve a whole song and a single pattern. The problem check
 * does a full trial build and looks at which ornaments had to be left out.
 */
#include "engines/SavageSongData.h"

#include <algorithm>

#include "engines/EngineText.h"
#include "song/STSong.h"

namespace trillix {

namespace {

using Kind = SvgItem::Kind;

// The effect columns of one channel.
struct ChannelColumns {
  const RowColumn<std::uint8_t>& notes;
  const RowColumn<std::uint16_t>& glis;
  const RowColumn<std::uint16_t>& skew;
  const RowColumn<std::uint16_t>& skewXor;
  const RowColumn<std::uint16_t>& orn;
  const RowColumn<std::uint8_t>& warp;
};

ChannelColumns Columns(const TPattern& pattern, const TSvgPatternFx& fx, int channel) {
  if (channel == 1) return {pattern.Chan1, fx.Glis1, fx.Skew1, fx.SkewXor1, fx.Orn1, fx.Warp1};
  return {pattern.Chan2, fx.Glis2, fx.Skew2, fx.SkewXor2, fx.Orn2, fx.Warp2};
}

// An effect value is set when it is a byte; 256 is the empty cell, and anything larger
// (only a damaged file holds it) counts as empty too rather than wrapping into a byte.
bool IsSet(std::uint16_t value) { return value < kSvgFxEmpty; }

// Adds the transposition and turns a result outside the frequency table into a rest: step 58 moved
// up 3 gives 61, above 59, so it falls silent. The caller tests for kNoteEmpty first, since just
// kNoteRest is singled out here.
std::uint8_t NoteCode(std::uint8_t value, int transpose) {
  if (value == kNoteRest) return svg::kRest;
  const int step = NoteStep(value) + transpose;
  return step >= 0 && step <= svg::kHighestNote ? static_cast<std::uint8_t>(step) : svg::kRest;
}

int UsedRows(const TPattern& pattern) { return std::clamp(pattern.Length, 0, kRowSlots); }

// Appends a run of `count` rows of `note`; `length` is the note length the player holds.
void WriteRun(std::vector<SvgItem>& items, std::uint8_t note, int count, int& length) {
  // The test is > and not >=, so a last piece of 1 to 32 rows is left for the code below. From a
  // held length of 0, 70 rows give two full runs and then $DF + 6 = $E5 with the note; 64 rows
  // give one full run and then the bare note, as the held length is already 32.
  while (count > svg::kLongestRun) {
    items.push_back({Kind::FullRun, note});
    count -= svg::kLongestRun;
    length = svg::kLongestRun;
  }
  if (count <= 0) return;
  if (count == length) {
    items.push_back({Kind::Note, note});
  } else {
    items.push_back({Kind::LengthNote, static_cast<std::uint8_t>(svg::kNoteLength + count), note});
    length = count;
  }
}

bool ChannelRowsEqual(const TSTSong& song, int channel, int a, int b) {
  if (!song.ChannelsEqual(channel, a, b)) return false;
  // The phase flag is part of the channel's stream, so patterns that differ in it differ.
  const auto& fa = song.SvgFx[static_cast<std::size_t>(a)];
  const auto& fb = song.SvgFx[static_cast<std::size_t>(b)];
  const auto& warpA = channel == 1 ? fa.Warp1 : fa.Warp2;
  const auto& warpB = channel == 1 ? fb.Warp1 : fb.Warp2;
  const int rows = UsedRows(song.Patterns[static_cast<std::size_t>(a)]);
  // Only off against not off counts, because the stream writes the phase command without a value.
  for (int row = 1; row <= rows; ++row)
    if ((warpA[row] != kSvgWarpOff) != (warpB[row] != kSvgWarpOff)) return false;
  return true;
}

int PositionLimit(bool loopAtEnd) {
  return loopAtEnd ? svg::kMaxPositionsLooping : svg::kMaxPositionsExiting;
}

std::vector<std::uint8_t> Positions(const TSTSong& song, bool merge, bool loopAtEnd,
                                    const PatternEquality& equal) {
  std::vector<std::uint8_t> positions = merge ? MergeEqualPatterns(song, equal) : SongLayout(song);
  const auto limit = static_cast<std::size_t>(PositionLimit(loopAtEnd));
  // Extra positions are cut without notice, so a caller that wants to report them must check the
  // count itself. The last index kept when looping, 127, doubles to 254 and still fits a byte.
  if (positions.size() > limit) positions.resize(limit);
  return positions;
}

// Offsets of ornaments 0..highest and their bytes. An ornament whose offset passes a byte
// cannot be addressed: it is listed, points at ornament 0 and its bytes are left out.
void BuildOrnaments(const TSTSong& song, int highest, SavageSong& out) {
  out.ornamentOffsets = {0};
  out.ornaments = {{svg::kNoArpeggio}};
  int offset = 1;
  for (int number = 1; number <= highest; ++number) {
    const TSvgOrnament& ornament = song.SvgOrnaments[static_cast<std::size_t>(number)];
    const int length = std::clamp(ornament.Length, 0, kRowSlots);
    std::vector<std::uint8_t> bytes;
    for (int step = 1; step <= length; ++step) {
      const std::uint8_t value = ornament.Values[step];
      // The bits outside kOrnamentStepMask survive on the last step alone.
      bytes.push_back(step == length ? value : static_cast<std::uint8_t>(value & kOrnamentStepMask));
    }
    bytes.push_back(svg::kOrnamentEnd);
    // Just the start has to fit a byte; the ornament's own bytes may run past it. At offset 250,
    // 10 steps take 11 bytes and the next ornament would start at 261. The offset then stops
    // moving, so the later ones are left out as well. Their empty entries keep both lists indexed
    // by ornament number.
    if (offset > 0xFF) {
      out.unaddressableOrnaments.push_back(number);
      out.ornamentOffsets.push_back(0);
      out.ornaments.emplace_back();
      continue;
    }
    out.ornamentOffsets.push_back(static_cast<std::uint8_t>(offset));
    offset += static_cast<int>(bytes.size());
    out.ornaments.push_back(std::move(bytes));
  }
}

}  // namespace

std::vector<std::uint8_t> SvgItem::Bytes() const {
  switch (kind) {
    case Kind::Tempo:
    case Kind::Note:
    case Kind::Arpeggio: return {a};
    // $FF is kNoteLength + 32, so a full run has the same bytes as a length note of 32 rows.
    case Kind::FullRun: return {0xFF, a};
    case Kind::LengthNote: return {a, b};
    case Kind::Phase: return {svg::kPhase};
    case Kind::Glissando: return {svg::kGlissando, a};
    case Kind::Skew: return {svg::kSkew, a};
    case Kind::SkewXor: return {svg::kSkewXor, a};
    case Kind::End: return {svg::kPatternEnd};
  }
  return {};
}

std::uint8_t SavageTempoByte(std::int64_t tempo) {
  // Tempo 15 gives 6, and 21 or more gives 1. The clamp works on 64 bits, before the value is
  // narrowed.
  return static_cast<std::uint8_t>(std::clamp<std::int64_t>(21 - tempo, 1, 0xFF));
}

std::vector<SvgItem> SavageChannelStream(const TPattern& pattern, const TSvgPatternFx& fx, int channel,
                                         int transpose) {
  const ChannelColumns c = Columns(pattern, fx, channel);
  std::vector<SvgItem> items{{Kind::Tempo, SavageTempoByte(pattern.Tempo)}};
  std::uint8_t note = svg::kRest;
  int count = 0;
  int length = 0;  // none yet: the first run always writes its length
  for (int row = 1; row <= UsedRows(pattern); ++row) {
    const bool warp = c.warp[row] != kSvgWarpOff;
    const bool empty = c.notes[row] == kNoteEmpty && !IsSet(c.glis[row]) && !IsSet(c.skew[row]) &&
                       !IsSet(c.skewXor[row]) && !IsSet(c.orn[row]) && !warp;
    if (empty) {
      ++count;
      continue;
    }
    // The run so far is closed first, so that this row's commands stand in front of the run that
    // starts here. A note on row 1 and a glissando on row 5 of 8 give the tempo, $E3 with the
    // note, the glissando, the bare note (4 rows again) and the end.
    if (count > 0) WriteRun(items, note, count, length);
    if (warp) items.push_back({Kind::Phase});
    if (IsSet(c.glis[row])) items.push_back({Kind::Glissando, static_cast<std::uint8_t>(c.glis[row])});
    if (IsSet(c.skew[row])) items.push_back({Kind::Skew, static_cast<std::uint8_t>(c.skew[row])});
    if (IsSet(c.skewXor[row])) items.push_back({Kind::SkewXor, static_cast<std::uint8_t>(c.skewXor[row])});
    // An ornament value of 32 to 255 writes no command, yet it made the row non-empty and so still
    // starts a new run. The highest command, $C0 + 31 = $DF, stays just below the first length
    // byte, $E0.
    if (c.orn[row] < svg::kOrnamentCount)
      items.push_back({Kind::Arpeggio, static_cast<std::uint8_t>(svg::kArpeggio + c.orn[row])});
    if (c.notes[row] != kNoteEmpty) note = NoteCode(c.notes[row], transpose);
    count = 1;  // effects without a note strike the current note again
  }
  if (count > 0) WriteRun(items, note, count, length);
  items.push_back({Kind::End});
  return items;
}

std::vector<std::uint8_t> SavageDrumStream(const TPattern& pattern) {
  std::vector<std::uint8_t> bytes;
  int count = 0;
  const auto flush = [&] {
    // A count fills one byte without bit 7; longer gaps take several.
    while (count > 0) {
      // 200 silent rows become 127 and 73.
      const int piece = std::min(count, 0x7F);
      bytes.push_back(static_cast<std::uint8_t>(piece));
      count -= piece;
    }
  };
  for (int row = 1; row <= UsedRows(pattern); ++row) {
    const std::uint8_t drum = pattern.Drum[row];
    // Codes outside these five count as silent rows, and a drum's own row is not counted: drums on
    // rows 1 and 5 of 8 give drum, 3, drum, 3, end.
    if (drum >= kDrumBase + 1 && drum <= kDrumBase + 5) {
      flush();
      bytes.push_back(static_cast<std::uint8_t>(drum - 1));
    } else {
      ++count;
    }
  }
  flush();
  bytes.push_back(svg::kDrumPatternEnd);
  return bytes;
}

SavageSong BuildSavageSong(const TSTSong& song, const SavageBuild& build) {
  SavageSong out;
  out.loopAtEnd = build.loopAtEnd;
  for (int channel = 1; channel <= 2; ++channel) {
    auto& positions = out.positions[channel - 1];
    // Each channel is merged by its own comparison, so the lists may name different patterns at
    // the same position.
    positions = Positions(song, build.merge, build.loopAtEnd,
                          [&](int a, int b) { return ChannelRowsEqual(song, channel, a, b); });
    for (std::uint8_t number : PatternsInLayout(positions)) {
      out.channels[channel - 1].push_back(
          {number, SavageChannelStream(song.Patterns[number], song.SvgFx[number], channel, build.transpose)});
    }
  }
  out.positions[2] = Positions(song, build.merge, build.loopAtEnd,
                               [&](int a, int b) { return song.DrumsEqual(a, b); });
  for (std::uint8_t number : PatternsInLayout(out.positions[2]))
    out.drums.push_back({number, SavageDrumStream(song.Patterns[number])});

  const auto count = static_cast<int>(out.positions[2].size());
  // 128 positions, possible when looping, double to 256, which is stored as 0.
  out.drumEnd = static_cast<std::uint8_t>(count * 2);
  // $FF is odd, so it cannot equal a doubled position.
  out.channelEnd = build.loopAtEnd ? out.drumEnd : 0xFF;
  // A loop start outside the layout would send the player into the list's end.
  out.loop = static_cast<std::uint8_t>(song.LoopStart >= 0 && song.LoopStart < count ? song.LoopStart * 2 : 0);
  BuildOrnaments(song, std::clamp(song.HighestOrnamentUsed(), 0, svg::kOrnamentCount - 1), out);
  return out;
}

SavageSong BuildSavagePatternSong(const TPattern& pattern, const TSvgPatternFx& fx, const TSTSong& song) {
  SavageSong out;
  for (auto& positions : out.positions) positions = {0};
  for (int channel = 1; channel <= 2; ++channel)
    out.channels[channel - 1].push_back({0, SavageChannelStream(pattern, fx, channel, 0)});
  out.drums.push_back({0, SavageDrumStream(pattern)});
  // One position, doubled; the loop byte keeps its default of 0 and so names that same position.
  out.channelEnd = out.drumEnd = 2;
  int highest = 0;
  for (int row = 1; row <= UsedRows(pattern); ++row)
    for (int value : {fx.Orn1[row], fx.Orn2[row]})
      if (value < svg::kOrnamentCount) highest = std::max(highest, value);
  BuildOrnaments(song, highest, out);
  return out;
}

std::optional<std::string> SavageSongProblem(const TSTSong& song, bool loopAtEnd) {
  const int limit = PositionLimit(loopAtEnd);
  // This has to come before the trial build, which cuts the lists to the limit and would hide the
  // excess.
  if (song.LayoutLength > limit) {
    return "Savage plays at most " + std::to_string(limit) + " song positions" +
           (loopAtEnd ? "" : " when it exits at the end") + "; this song has " +
           std::to_string(song.LayoutLength) + ".";
  }
  const SavageSong built = BuildSavageSong(song, {true, loopAtEnd, 0});
  if (built.unaddressableOrnaments.empty()) return std::nullopt;
  std::string names;
  for (int number : built.unaddressableOrnaments) names += (names.empty() ? "" : ", ") + std::to_string(number);
  return "The Savage ornament data is longer than the player can address (255 bytes): ornament" +
         std::string(built.unaddressableOrnaments.size() > 1 ? "s " : " ") + names +
         " would start beyond it. Shorten the ornaments or use fewer of them.";
}

}  // namespace trillix
