#include "song/SongTransforms.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace trillix {
namespace {

std::unique_ptr<TSTSong> NewSong(const char* engine = "SFX") {
  auto song = std::make_unique<TSTSong>();
  song->SetEngine(engine);
  return song;
}

// Every cell of one row, pattern columns and effect columns.
struct RowCells {
  std::array<std::uint8_t, 5> bytes;  // Chan1, Chan2, Drum, Chan1Aux, Chan2Aux
  std::array<std::uint16_t, 8> words;
  std::array<std::uint8_t, 2> warps;
  friend bool operator==(const RowCells&, const RowCells&) = default;
};

constexpr int kClearedTag = -1;

// Cells derived from `tag`, so rows can be traced; kClearedTag gives an empty row.
RowCells CellsFor(int tag) {
  if (tag == kClearedTag) {
    RowCells empty{{kNoteEmpty, kNoteEmpty, kDrumNone, kAuxEmpty, kAuxEmpty}, {}, {kSvgWarpOff, kSvgWarpOff}};
    empty.words.fill(kSvgFxEmpty);
    return empty;
  }
  RowCells cells{};
  for (std::size_t i = 0; i < cells.bytes.size(); ++i) cells.bytes[i] = static_cast<std::uint8_t>(tag + i);
  cells.bytes[2] = static_cast<std::uint8_t>(0x81 + tag % 13);
  for (std::size_t i = 0; i < cells.words.size(); ++i) cells.words[i] = static_cast<std::uint16_t>(tag + i);
  cells.warps = {255, static_cast<std::uint8_t>(tag)};
  return cells;
}

RowCells ReadRow(const TSTSong& song, int pattern, int row) {
  const TPattern& p = song.Patterns[static_cast<std::size_t>(pattern)];
  const TSvgPatternFx& fx = song.SvgFx[static_cast<std::size_t>(pattern)];
  RowCells cells{{p.Chan1[row], p.Chan2[row], p.Drum[row], p.Chan1Aux[row], p.Chan2Aux[row]}, {}, {fx.Warp1[row], fx.Warp2[row]}};
  const auto words = fx.WordColumns();
  for (std::size_t i = 0; i < words.size(); ++i) cells.words[i] = (*words[i])[row];
  return cells;
}

void MarkRow(TSTSong& song, int pattern, int row, int tag) {
  const RowCells cells = CellsFor(tag);
  TPattern& p = song.Patterns[static_cast<std::size_t>(pattern)];
  TSvgPatternFx& fx = song.SvgFx[static_cast<std::size_t>(pattern)];
  p.Chan1[row] = cells.bytes[0];
  p.Chan2[row] = cells.bytes[1];
  p.Drum[row] = cells.bytes[2];
  p.Chan1Aux[row] = cells.bytes[3];
  p.Chan2Aux[row] = cells.bytes[4];
  const auto words = fx.WordColumns();
  for (std::size_t i = 0; i < words.size(); ++i) (*words[i])[row] = cells.words[i];
  fx.Warp1[row] = cells.warps[0];
  fx.Warp2[row] = cells.warps[1];
}

void MarkRows(TSTSong& song, int pattern, int length) {
  song.Patterns[static_cast<std::size_t>(pattern)].Length = length;
  for (int row = 1; row <= length; ++row) MarkRow(song, pattern, row, row);
}

// The tag the row was marked with, or kClearedTag; every cell must agree with it.
int RowTag(const TSTSong& song, int pattern, int row) {
  const RowCells cells = ReadRow(song, pattern, row);
  const int tag = cells == CellsFor(kClearedTag) ? kClearedTag : cells.bytes[0];
  EXPECT_EQ(cells, CellsFor(tag)) << "row " << row;
  return tag;
}

TEST(SongTransformsTest, ExpandByTwoOfA64RowPattern) {
  auto song = NewSong();
  MarkRows(*song, 0, 64);
  EXPECT_TRUE(ExpandExceedsMaximum(*song, 0, 2));
  ExpandPattern(*song, 0, 2);
  EXPECT_EQ(song->Patterns[0].Length, 126);
  for (int row = 1; row <= 126; ++row) EXPECT_EQ(RowTag(*song, 0, row), row % 2 ? (row + 1) / 2 : kClearedTag) << row;
}

TEST(SongTransformsTest, ExpandLimits) {
  auto song = NewSong();
  const struct {
    int length, factor;
    bool exceeds;
    int newLength;
  } cases[] = {{42, 3, false, 126}, {43, 3, true, 126}, {63, 2, false, 126}, {5, 3, false, 15}, {0, 2, false, 0}};
  for (const auto& c : cases) {
    MarkRows(*song, 1, c.length);
    EXPECT_EQ(ExpandExceedsMaximum(*song, 1, c.factor), c.exceeds) << c.length << "x" << c.factor;
    ExpandPattern(*song, 1, c.factor);
    EXPECT_EQ(song->Patterns[1].Length, c.newLength) << c.length << "x" << c.factor;
  }
  MarkRows(*song, 2, 5);
  ExpandPattern(*song, 2, 3);
  for (int row = 1; row <= 15; ++row) EXPECT_EQ(RowTag(*song, 2, row), (row - 1) % 3 ? kClearedTag : (row - 1) / 3 + 1);
}

TEST(SongTransformsTest, ShrinkKeepsEveryKthRow) {
  auto song = NewSong();
  MarkRows(*song, 0, 5);
  EXPECT_TRUE(ShrinkLosesNotes(*song, 0, 2));
  ShrinkPattern(*song, 0, 2);
  EXPECT_EQ(song->Patterns[0].Length, 2);
  EXPECT_EQ(RowTag(*song, 0, 1), 1);
  EXPECT_EQ(RowTag(*song, 0, 2), 3);
  EXPECT_EQ(RowTag(*song, 0, 3), 5);  // beyond the new length

  MarkRows(*song, 1, 9);
  ShrinkPattern(*song, 1, 3);
  EXPECT_EQ(song->Patterns[1].Length, 3);
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(RowTag(*song, 1, row), 3 * row - 2);
}

TEST(SongTransformsTest, ShrinkAsksOnlyAboutNotes) {
  auto song = NewSong();
  song->Patterns[0].Drum[2] = 0x81;
  song->Patterns[0].Chan1Aux[4] = 3;
  EXPECT_FALSE(ShrinkLosesNotes(*song, 0, 2));
  ShrinkPattern(*song, 0, 2);
  EXPECT_EQ(song->Patterns[0].Length, 8);
  for (int row = 1; row <= 16; ++row) EXPECT_EQ(song->Patterns[0].Drum[row], kDrumNone) << row;

  song->Patterns[1].Chan2[3] = 10;  // row 3 is kept by /2 but dropped by /3
  EXPECT_FALSE(ShrinkLosesNotes(*song, 1, 2));
  EXPECT_TRUE(ShrinkLosesNotes(*song, 1, 3));
}

TEST(SongTransformsTest, ShrinkOfTooShortPatternDoesNothing) {
  auto song = NewSong();
  const struct {
    int length, factor;
  } cases[] = {{2, 3}, {1, 2}, {0, 2}};
  for (const auto& c : cases) {
    MarkRows(*song, 0, c.length);
    const PatternSnapshot before = TakePatternSnapshot(*song, 0);
    EXPECT_FALSE(CanShrink(*song, 0, c.factor));
    EXPECT_FALSE(ShrinkLosesNotes(*song, 0, c.factor));
    ShrinkPattern(*song, 0, c.factor);
    EXPECT_EQ(TakePatternSnapshot(*song, 0), before) << c.length << "/" << c.factor;
  }
}

TEST(SongTransformsTest, AppendJoinsAndTruncates) {
  auto song = NewSong();
  MarkRows(*song, 0, 30);
  song->Patterns[0].Tempo = 3;
  song->Patterns[0].Name = "dest";
  song->Patterns[1].Length = 100;
  for (int row = 1; row <= 100; ++row) MarkRow(*song, 1, row, 100 + row);
  EXPECT_TRUE(AppendTruncates(*song, 0, 1));
  AppendPattern(*song, 0, 1);
  const TPattern& d = song->Patterns[0];
  EXPECT_EQ(d.Length, 126);
  EXPECT_EQ(d.Tempo, 3);
  EXPECT_EQ(d.Name, "dest");
  EXPECT_EQ(RowTag(*song, 0, 30), 30);
  EXPECT_EQ(RowTag(*song, 0, 31), 101);
  EXPECT_EQ(RowTag(*song, 0, 130), 200);  // written beyond the length

  MarkRows(*song, 2, 20);
  EXPECT_FALSE(AppendTruncates(*song, 2, 2));
  AppendPattern(*song, 2, 2);  // onto itself: doubled
  EXPECT_EQ(song->Patterns[2].Length, 40);
  for (int row = 1; row <= 40; ++row) EXPECT_EQ(RowTag(*song, 2, row), (row - 1) % 20 + 1);

  MarkRows(*song, 3, 63);
  MarkRows(*song, 4, 64);
  EXPECT_FALSE(AppendTruncates(*song, 3, 3));
  EXPECT_TRUE(AppendTruncates(*song, 3, 4));
}

TEST(SongTransformsTest, AppendNeverWritesPastRow256) {
  auto song = NewSong();
  MarkRows(*song, 0, 200);
  song->Patterns[0].Length = kRowSlots;
  PatternSnapshot expected = TakePatternSnapshot(*song, 0);
  AppendPattern(*song, 0, 0);  // every appended row would lie past row 256
  expected.Pattern.Length = 126;
  EXPECT_EQ(TakePatternSnapshot(*song, 0), expected);
}

TEST(SongTransformsTest, TransposeNoteTable) {
  const struct {
    const char* engine;
    int value, shift, result;
  } cases[] = {
      {"TMB", 45, 12, kNoteRest}, {"TMB", 40, 12, 52},       {"SFX", 39, 12, 51},  {"SFX", 40, 12, kNoteRest},
      {"MSD", 30, 6, 36},         {"MSD", 30, 7, kNoteRest}, {"SFX", 3, -3, 0},    {"SFX", 3, -4, kNoteRest},
      {"P1D", 0, -1, 106},        {"P1S", 106, 1, 0},        {"SVG", 101, -1, kNoteRest},
      {"SVG", 53, 1, kNoteRest},  {"SVG", 52, 1, 53},        {"P1D", 105, 12, 10},
      {"SVG", kNoteRest, 5, kNoteRest}, {"TMB", kNoteEmpty, -5, kNoteEmpty}, {"TMB", 60, 0, kNoteRest},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TransposeNote(c.engine, static_cast<std::uint8_t>(c.value), c.shift), c.result)
        << c.engine << " " << c.value << " by " << c.shift;
}

TEST(SongTransformsTest, TransposePatternChangesOnlyNotesOfItsRows) {
  auto song = NewSong("TMB");
  TPattern& p = song->Patterns[3];
  p.Chan1[1] = 40;
  p.Chan2[2] = 45;
  p.Chan2[3] = kNoteRest;
  p.Chan1Aux[1] = 40;
  p.Chan1[17] = 40;  // beyond the length
  EXPECT_TRUE(TransposePatternLeavesRange(*song, 3, 12));
  EXPECT_FALSE(TransposePatternLeavesRange(*song, 3, 7));
  TransposePattern(*song, 3, 12);
  EXPECT_EQ(p.Chan1[1], 52);
  EXPECT_EQ(p.Chan2[2], kNoteRest);
  EXPECT_EQ(p.Chan2[3], kNoteRest);
  EXPECT_EQ(p.Chan1Aux[1], 40);
  EXPECT_EQ(p.Chan1[17], 40);
}

TEST(SongTransformsTest, TransposeSongTouchesEachLayoutPatternOnce) {
  auto song = NewSong();
  song->LayoutLength = 0;
  for (int pos = 0; pos < 3; ++pos) song->SetLayoutEntry(pos, pos == 1 ? 2 : 1);  // [1, 2, 1]
  song->Patterns[1].Chan1[1] = 10;
  song->Patterns[2].Chan2[1] = 50;
  song->Patterns[5].Chan1[1] = 10;  // not in the layout
  EXPECT_TRUE(TransposeSongLeavesRange(*song, 2));
  EXPECT_FALSE(TransposeSongLeavesRange(*song, 1));
  TransposeSong(*song, 1);
  EXPECT_EQ(song->Patterns[1].Chan1[1], 11);
  EXPECT_EQ(song->Patterns[2].Chan2[1], 51);
  EXPECT_EQ(song->Patterns[5].Chan1[1], 10);
}

TEST(SongTransformsTest, SwapChannels) {
  for (const char* engine : {"SVG", "P1D"}) {
    auto song = NewSong(engine);
    MarkRow(*song, 0, 1, 10);
    const PatternSnapshot before = TakePatternSnapshot(*song, 0);
    SwapChannels(*song, 0);
    const TPattern& p = song->Patterns[0];
    const TSvgPatternFx& fx = song->SvgFx[0];
    EXPECT_EQ(p.Chan1[1], before.Pattern.Chan2[1]);
    EXPECT_EQ(p.Chan2[1], before.Pattern.Chan1[1]);
    EXPECT_EQ(p.Drum[1], before.Pattern.Drum[1]);
    EXPECT_EQ(fx.Glis1[1], before.Fx.Glis2[1]);
    EXPECT_EQ(fx.SkewXor2[1], before.Fx.SkewXor1[1]);
    EXPECT_EQ(fx.Orn1[1], before.Fx.Orn2[1]);
    EXPECT_EQ(fx.Warp1[1], before.Fx.Warp2[1]);
    const bool phaser1 = std::string_view(engine) == "P1D";
    EXPECT_EQ(p.Chan1Aux[1], phaser1 ? before.Pattern.Chan1Aux[1] : before.Pattern.Chan2Aux[1]) << engine;
    EXPECT_EQ(p.Chan2Aux[1], phaser1 ? before.Pattern.Chan2Aux[1] : before.Pattern.Chan1Aux[1]) << engine;
    SwapChannels(*song, 0);
    EXPECT_EQ(TakePatternSnapshot(*song, 0), before) << engine;
  }
}

TEST(SongTransformsTest, CopyPatternParts) {
  const struct {
    CopyPatternParts parts;
    bool chan1, chan2, drums;
  } cases[] = {{{true, true, true}, true, true, true},
               {{false, false, false}, false, false, false},
               {{true, false, false}, true, false, false},
               {{false, true, true}, false, true, true}};
  for (const auto& c : cases) {
    auto song = NewSong("SVG");
    MarkRows(*song, 4, 10);
    song->Patterns[4].Tempo = 7;
    song->Patterns[4].Name = "src";
    CopyPattern(*song, 4, 9, c.parts);
    const TPattern& d = song->Patterns[9];
    const TPattern& s = song->Patterns[4];
    EXPECT_EQ(d.Length, 10);
    EXPECT_EQ(d.Tempo, 7);
    EXPECT_EQ(d.Name, "src");
    EXPECT_EQ(d.Chan1[5] == s.Chan1[5] && d.Chan1Aux[5] == s.Chan1Aux[5] &&
                  song->SvgFx[9].Skew1[5] == song->SvgFx[4].Skew1[5] && song->SvgFx[9].Warp1[5] == 255,
              c.chan1);
    EXPECT_EQ(d.Chan2[5] == s.Chan2[5] && d.Chan2Aux[5] == s.Chan2Aux[5] &&
                  song->SvgFx[9].Orn2[5] == song->SvgFx[4].Orn2[5],
              c.chan2);
    EXPECT_EQ(d.Drum[5] == s.Drum[5], c.drums);
    EXPECT_EQ(d.Chan1[11], kNoteEmpty);
  }
}

TEST(SongTransformsTest, SuggestCopyDestination) {
  auto song = NewSong();
  for (int p = 0; p <= kMaxPatternNumber; ++p) song->Patterns[static_cast<std::size_t>(p)].Drum[1] = 0x81;
  EXPECT_EQ(SuggestCopyDestination(*song, 0, 5), 6);
  EXPECT_EQ(SuggestCopyDestination(*song, 0, 126), 126);
  song->Patterns[40].Drum[1] = 0;
  EXPECT_EQ(SuggestCopyDestination(*song, 0, 5), 40);
  EXPECT_EQ(SuggestCopyDestination(*song, 40, 5), 6);
}

TEST(SongTransformsTest, AdjustTempoClampsEachLayoutPatternOnce) {
  auto song = NewSong();
  song->LayoutLength = 0;
  for (int pos = 0; pos < 3; ++pos) song->SetLayoutEntry(pos, static_cast<std::uint8_t>(pos % 2));  // [0, 1, 0]
  song->Patterns[0].Tempo = 14;
  song->Patterns[1].Tempo = 18;
  song->Patterns[2].Tempo = 1;  // not in the layout
  EXPECT_TRUE(AdjustTempoLeavesRange(*song, 5));
  EXPECT_FALSE(AdjustTempoLeavesRange(*song, 2));
  EXPECT_TRUE(AdjustTempoLeavesRange(*song, -14));
  EXPECT_FALSE(AdjustTempoLeavesRange(*song, -13));
  AdjustSongTempo(*song, 5);
  EXPECT_EQ(song->Patterns[0].Tempo, 19);
  EXPECT_EQ(song->Patterns[1].Tempo, 20);
  EXPECT_EQ(song->Patterns[2].Tempo, 1);

  song->Patterns[0].Tempo = 2147483647;  // as a damaged file may hold it
  EXPECT_TRUE(AdjustTempoLeavesRange(*song, 10));
  AdjustSongTempo(*song, 10);
  EXPECT_EQ(song->Patterns[0].Tempo, 20);
}

TEST(SongTransformsTest, EmptyLayoutHasNoPatternsToChange) {
  auto song = NewSong();
  song->DeleteLayoutEntry(0);
  song->Patterns[0].Tempo = 20;
  EXPECT_TRUE(PatternsInLayout(*song).empty());
  EXPECT_FALSE(AdjustTempoLeavesRange(*song, 10));
  EXPECT_FALSE(TransposeSongLeavesRange(*song, 12));
}

}  // namespace
}  // namespace trillix
